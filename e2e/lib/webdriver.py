"""A small WebDriver client over the W3C HTTP protocol, standard library only."""

import base64
import json
import time
import urllib.error
import urllib.request

# A nearly transparent pixel in the page's corner that changes every frame while it is set.
REPAINT_START = """
    let pixel = document.getElementById('tm-screenshot-repaint');
    if (!pixel) {
        pixel = document.createElement('div');
        pixel.id = 'tm-screenshot-repaint';
        pixel.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;opacity:0.01;z-index:2147483647';
        document.documentElement.appendChild(pixel);
    }
    let n = 0;
    clearInterval(window.__tmScreenshotRepaint);
    window.__tmScreenshotRepaint = setInterval(() => { n += 1; pixel.style.background = n % 2 ? '#000' : '#fff'; }, 16);
    return true;
"""
REPAINT_STOP = """
    clearInterval(window.__tmScreenshotRepaint);
    document.getElementById('tm-screenshot-repaint')?.remove();
    return true;
"""


class WebDriverError(Exception):
    pass


# W3C key codes for the keys the tests press.
class Keys:
    NULL = "\ue000"
    BACKSPACE = "\ue003"
    TAB = "\ue004"
    ENTER = "\ue007"
    SHIFT = "\ue008"
    CONTROL = "\ue009"
    ALT = "\ue00a"
    ESCAPE = "\ue00c"
    END = "\ue010"
    HOME = "\ue011"
    LEFT = "\ue012"
    UP = "\ue013"
    RIGHT = "\ue014"
    DOWN = "\ue015"
    DELETE = "\ue017"
    F1 = "\ue031"
    F2 = "\ue032"

    MODIFIERS = {"ctrl": CONTROL, "shift": SHIFT, "alt": ALT}
    NAMED = {"enter": ENTER, "escape": ESCAPE, "tab": TAB, "backspace": BACKSPACE, "delete": DELETE,
             "home": HOME, "end": END, "left": LEFT, "up": UP, "right": RIGHT, "down": DOWN, "f1": F1,
             "f2": F2}


ELEMENT = "element-6066-11e4-a52e-4f735466cecf"


class Client:
    # Seconds a command may take before the client gives up on the driver's answer: a page busy
    # with a large document (a benchmark's) answers only once its task is done.
    timeout = 30

    def __init__(self, port):
        self.base = f"http://127.0.0.1:{port}"

    def request(self, method, path, body=None, timeout=None):
        timeout = self.timeout if timeout is None else timeout
        data = json.dumps(body).encode() if body is not None else None
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=timeout) as resp:
                return json.loads(resp.read() or b"{}").get("value")
        except urllib.error.HTTPError as e:
            try:
                value = json.loads(e.read()).get("value", {})
            except ValueError:
                value = {}
            raise WebDriverError(f"{method} {path}: {value.get('error')}: {value.get('message')}") from None

    def ready(self):
        try:
            return bool(self.request("GET", "/status", timeout=2).get("ready"))
        except (OSError, WebDriverError):
            return False

    def new_session(self, binary, args):
        caps = {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": binary, "args": list(args)}}}}
        value = self.request("POST", "/session", caps)
        return Session(self, value["sessionId"])


class Session:
    def __init__(self, client, session_id):
        self.client = client
        self.id = session_id

    def _call(self, method, what, body=None):
        return self.client.request(method, f"/session/{self.id}{what}", body)

    def execute(self, script, *args):
        return self._call("POST", "/execute/sync", {"script": script, "args": list(args)})

    def set_script_timeout(self, seconds):
        """How long an async script may run before the driver reports a timeout (30 s at first)."""
        return self._call("POST", "/timeouts", {"script": int(seconds * 1000)})

    def execute_async(self, script, *args):
        """`script` finishes by calling arguments[arguments.length - 1] with its value."""
        return self._call("POST", "/execute/async", {"script": script, "args": list(args)})

    def url(self):
        return self._call("GET", "/url")

    def title(self):
        return self._call("GET", "/title")

    def navigate(self, url):
        return self._call("POST", "/url", {"url": url})

    def screenshot(self, path):
        # A style just changed is shown only once a frame has been drawn with it.
        try:
            self.execute_async("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));")
        except WebDriverError:
            pass
        # A page drawn on the processor (no render node) answers a screenshot with its next
        # drawn frame only: a still page would never answer, so a pixel keeps changing meanwhile.
        try:
            self.execute(REPAINT_START)
        except WebDriverError:
            pass
        try:
            data = base64.b64decode(self._call("GET", "/screenshot"))
        finally:
            try:
                self.execute(REPAINT_STOP)
            except WebDriverError:
                pass
        with open(path, "wb") as out:
            out.write(data)
        return data

    def delete(self):
        try:
            self._call("DELETE", "")
        except (OSError, WebDriverError):
            pass  # the program may already have ended

    def window_handle(self):
        return self._call("GET", "/window")

    def window_handles(self):
        return self._call("GET", "/window/handles")

    def switch_to(self, handle):
        return self._call("POST", "/window", {"handle": handle})

    def wait_for_new_window(self, known, timeout=20.0):
        deadline = time.monotonic() + timeout
        while True:
            others = [h for h in self.window_handles() if h != known]
            if others:
                return others[0]
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for a new window")
            time.sleep(0.05)

    # Elements and real input, as a user gives it.
    def find(self, css):
        """The first element matching `css` (a WebDriverError when there is none)."""
        return self._call("POST", "/element", {"using": "css selector", "value": css})[ELEMENT]

    def find_all(self, css):
        return [e[ELEMENT] for e in self._call("POST", "/elements", {"using": "css selector", "value": css})]

    def wait_for_element(self, css, timeout=20.0):
        self.wait_for("return !!document.querySelector(arguments[0])", timeout, css)
        return self.find(css)

    def click(self, element):
        """Clicks the element once it stands still, as a hand waits for a menu to stop moving."""
        self.settled_rect(element)
        return self._call("POST", f"/element/{element}/click", {})

    def send_keys(self, element, text):
        return self._call("POST", f"/element/{element}/value", {"text": text})

    def rect(self, element):
        return self._call("GET", f"/element/{element}/rect")

    def settled_rect(self, element, timeout=10.0):
        """The element's box once it is the same over two drawn frames: pop-overs place themselves
        after their first frame and move again when their size changes."""
        box = self.execute_async("""
            const [element, timeout, done] = arguments;
            const until = performance.now() + timeout;
            const box = () => { const r = element.getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; };
            let last = box();
            const check = () => requestAnimationFrame(() => requestAnimationFrame(() => {
                const now = box();
                if (now.every((v, i) => v === last[i]) || performance.now() > until) done(now);
                else { last = now; check(); }
            }));
            check();
        """, {ELEMENT: element}, timeout * 1000)
        return dict(zip(("x", "y", "width", "height"), box))

    def perform(self, *sources):
        """W3C actions: each source is a dict with 'type', 'id' and 'actions'."""
        try:
            return self._call("POST", "/actions", {"actions": list(sources)})
        finally:
            self._call("DELETE", "/actions")

    def press(self, chord):
        """Presses a chord such as 'ctrl+z', 'alt+ArrowRight' written as 'alt+right', 'f1' or 'a'."""
        parts = chord.split("+")
        keys = [Keys.MODIFIERS.get(p.lower(), Keys.NAMED.get(p.lower(), p)) for p in parts]
        down = [{"type": "keyDown", "value": k} for k in keys]
        up = [{"type": "keyUp", "value": k} for k in reversed(keys)]
        self.perform({"type": "key", "id": "keyboard", "actions": down + up})

    def type_text(self, text):
        """Types into whatever has the focus, one key at a time."""
        actions = []
        for ch in text:
            actions += [{"type": "keyDown", "value": ch}, {"type": "keyUp", "value": ch}]
        self.perform({"type": "key", "id": "keyboard", "actions": actions})

    def drag(self, source, target, steps=12, target_offset=(0, 0)):
        """Presses the pointer on `source`, moves in small steps to `target` (an element, offset
        from its centre) and releases there, the way a hand drags."""
        sx, sy = self._centre(source)
        tx, ty = self._centre(target)
        tx, ty = tx + target_offset[0], ty + target_offset[1]
        moves = [{"type": "pointerMove", "duration": 30, "origin": "viewport",
                  "x": int(sx + (tx - sx) * i / steps), "y": int(sy + (ty - sy) * i / steps)}
                 for i in range(1, steps + 1)]
        self.perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            {"type": "pointerMove", "duration": 0, "origin": "viewport", "x": int(sx), "y": int(sy)},
            {"type": "pointerDown", "button": 0},
            {"type": "pause", "duration": 150},
            *moves,
            {"type": "pause", "duration": 150},
            {"type": "pointerUp", "button": 0}]})

    def _centre(self, element):
        r = self.settled_rect(element)
        return r["x"] + r["width"] / 2, r["y"] + r["height"] / 2

    # The page's side of the bridge, called the way the interface calls it.
    def invoke(self, cmd, args=None):
        """{'ok': value} or {'error': message text}."""
        return self.execute_async("""
            const [cmd, args, done] = arguments;
            window.webkit.messageHandlers.ipc.postMessage({cmd, args}).then(
                (text) => done({ok: typeof text === 'string' ? JSON.parse(text) : null}),
                (e) => done({error: e instanceof Error ? e.message : String(e)}));
        """, cmd, args if args is not None else {})

    def invoke_and_end(self, cmd, args=None):
        """Posts a call that ends the program, which then cannot answer the driver."""
        try:
            self.execute("window.webkit.messageHandlers.ipc.postMessage({cmd: arguments[0], args: arguments[1]});"
                         "return true", cmd, args if args is not None else {})
        except WebDriverError:
            pass

    def wait_for_reply(self, cmd, args, expected, timeout=20.0):
        """Calls until the answer is `expected`: the window system applies some changes later."""
        deadline = time.monotonic() + timeout
        while True:
            reply = self.invoke(cmd, args)
            if reply == {"ok": expected}:
                return
            if time.monotonic() > deadline:
                raise AssertionError(f"{cmd} answered {reply}, not {expected}")
            time.sleep(0.05)

    def wait_for(self, script, timeout=20.0, *args):
        """Runs `script` until it returns a truthy value; returns that value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.execute(script, *args)
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for: {script.strip()[:120]}")
            time.sleep(0.05)

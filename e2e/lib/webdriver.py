"""A small WebDriver client over the W3C HTTP protocol, standard library only."""

import base64
import json
import time
import urllib.error
import urllib.request


class WebDriverError(Exception):
    pass


class Client:
    def __init__(self, port):
        self.base = f"http://127.0.0.1:{port}"

    def request(self, method, path, body=None, timeout=30):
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
        data = base64.b64decode(self._call("GET", "/screenshot"))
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

    # The page's side of the bridge, called the way the interface calls it.
    def invoke(self, cmd, args=None):
        """{'ok': value} or {'error': message text}."""
        return self.execute_async("""
            const [cmd, args, done] = arguments;
            window.webkit.messageHandlers.ipc.postMessage({cmd, args}).then(
                (value) => done({ok: value === undefined ? null : value}),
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

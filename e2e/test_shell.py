"""End-to-end tests of the desktop shell: the real program under Xvfb, driven
through WebKitWebDriver the way a user would see it."""

import os
import struct
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import ARTIFACTS, Harness  # noqa: E402
from workspace import SHOWN, ProgramTestCase  # noqa: E402

harness = None

# Records what the backend hands the page, then passes it on to the interface.
RECORD_RECEIVED = """
    if (!window.__e2eReceived) {
        window.__e2eReceived = [];
        const receive = window.__tessmarchReceive;
        window.__tessmarchReceive = (message) => {
            window.__e2eReceived.push(JSON.parse(message));
            return receive(message);
        };
    }
    return true;
"""

FIND_RECEIVED = """
    const [kind, name] = arguments;
    return (window.__e2eReceived || []).find((m) => m.kind === 'event' && m.event === name) || null;
"""


def setUpModule():
    global harness
    harness = Harness(os.environ["TESSMARCH_BIN"])
    harness.start()
    AppTestCase.harness = harness


def tearDownModule():
    harness.stop()


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    return struct.unpack(">II", data[16:24])


class AppTestCase(ProgramTestCase):
    pass


class MainWindow(AppTestCase):
    def test_has_its_title_and_exact_viewport(self):
        self.assertEqual(self.app.title(), "VantreQuill:Tessmarch")
        self.assertOk(self.app.invoke("window.title"), "VantreQuill:Tessmarch")
        self.assertEqual(self.app.execute("return [innerWidth, innerHeight, devicePixelRatio]"), [1280, 820, 1])
        self.assertOk(self.app.invoke("window.inner_size"), {"width": 1280, "height": 820})
        self.assertEqual(self.app.execute("return window.__tessmarchWindowLabel"), "main")
        self.assertEqual(self.app.url(), "tessmarch://localhost/index.html")

    def test_screenshot_shows_the_page(self):
        data = self.app.screenshot(os.path.join(ARTIFACTS, "main-window.png"))
        self.assertEqual(png_size(data), (1280, 820))


class Bridge(AppTestCase):
    def test_a_command_answers_through_the_bridge(self):
        self.assertOk(self.app.invoke("get_play_code_expanded"), False)
        self.assertOk(self.app.invoke("claim_session_exit_prompt", {"owner": "main"}), True)

    def test_records_reach_the_page_in_their_member_order(self):
        path = os.path.join(harness.home, "order.md")
        with open(path, "w", encoding="utf-8") as f:
            f.write("# Saga\n")
        # The driver's own answer does not keep member order, so the page lists the names. Each
        # reply is its own chance for the order to come out shuffled.
        names = self.app.execute_async("""
            const [path, done] = arguments;
            const read = () => window.webkit.messageHandlers.ipc.postMessage(
                {cmd: 'read_file_snapshot_with_scope', args: {handle: {kind: 'path', path}}});
            (async () => {
                const seen = [];
                for (let i = 0; i < 6; i++) {
                    const reply = JSON.parse(await read());
                    seen.push([Object.keys(reply), Object.keys(reply.revision)]);
                }
                return seen;
            })().then(done, (e) => done(String(e)));
        """, path)
        self.assertEqual(names, [[["content", "revision"], ["mtimeMs", "size", "hash"]]] * 6)

    def test_refusals_arrive_as_their_text(self):
        self.assertRefused(self.app.invoke("no_such_command"), "Command no_such_command not found")
        self.assertRefused(self.app.invoke("claim_session_exit_prompt"),
                           "command claim_session_exit_prompt missing required key owner")
        # A facility operation that no window is granted is refused before anything runs.
        self.assertRefused(self.app.invoke("window.fly"), "Command window.fly not allowed by ACL")
        reply = self.app.execute_async("""
            const done = arguments[0];
            window.webkit.messageHandlers.ipc.postMessage('get_play_code_expanded').then(
                () => done('resolved'), (e) => done(e instanceof Error ? e.message : String(e)));
        """)
        self.assertEqual(reply, "invalid IPC message: expected an object {cmd, args}")

    def test_the_caller_is_the_window_the_message_came_from(self):
        # A label in the payload changes nothing: the backend knows the webview.
        self.app.execute(RECORD_RECEIVED)
        self.assertOk(self.app.invoke("event.emit", {"event": "e2e:ping", "payload": {"label": "doc-forged"}}), None)
        event = self.app.wait_for(FIND_RECEIVED, 10, "event", "e2e:ping")
        self.assertEqual(event["source"], "main")
        self.assertEqual(event["payload"], {"label": "doc-forged"})
        self.assertRefused(self.app.invoke("event.emit", {"event": "bad name", "payload": None}),
                           "Event name `bad name` must include only alphanumeric characters, `-`, `/`, `:` and `_`")


class Events(AppTestCase):
    def test_an_event_from_the_backend_reaches_the_page(self):
        self.app.execute(RECORD_RECEIVED)
        self.assertOk(self.app.invoke("set_play_code_expanded", {"expanded": True}), None)
        event = self.app.wait_for(FIND_RECEIVED, 10, "event", "play:code-expanded")
        self.assertEqual(event, {"kind": "event", "event": "play:code-expanded", "payload": True, "source": ""})
        self.assertOk(self.app.invoke("get_play_code_expanded"), True)


class Windows(AppTestCase):
    def create(self, label, url="index.html?doc=1", **extra):
        args = {"label": label, "url": url, "title": "VantreQuill:Tessmarch", "width": 900, "height": 700,
                "minWidth": 375, "minHeight": 600, "center": True, "resizable": True, "decorations": True,
                "alwaysOnTop": False, "acceptFirstMouse": True, "zoomHotkeysEnabled": False,
                "preventOverflow": True}
        args.update(extra)
        return self.app.invoke("window.create", args)

    def test_windows_are_created_with_unique_labels_and_app_pages_only(self):
        self.assertOk(self.create("doc-e2e-1"), None)
        self.assertOk(self.app.invoke("window.labels"), ["main", "doc-e2e-1"])
        self.assertOk(self.app.invoke("window.exists", {"label": "doc-e2e-1"}), True)
        self.assertRefused(self.create("doc-e2e-1"), "a window with label `doc-e2e-1` already exists")
        self.assertRefused(self.create("doc-e2e-2", url="https://example.com/"),
                           "Window URL `https://example.com/` is not a page of the application")
        self.assertOk(self.app.invoke("window.set_title", {"label": "doc-e2e-1", "title": "Chapter One"}), None)
        self.assertOk(self.app.invoke("window.title", {"label": "doc-e2e-1"}), "Chapter One")
        self.assertOk(self.app.invoke("window.inner_size", {"label": "doc-e2e-1"}), {"width": 900, "height": 700})

    def test_every_window_hears_when_one_is_destroyed(self):
        self.app.execute(RECORD_RECEIVED)
        self.assertOk(self.create("doc-e2e-3"), None)
        self.assertOk(self.app.invoke("window.destroy", {"label": "doc-e2e-3"}), None)
        event = self.app.wait_for(FIND_RECEIVED, 10, "event", "window:destroyed")
        self.assertEqual(event["payload"], {"label": "doc-e2e-3"})
        self.assertOk(self.app.invoke("window.labels"), ["main"])

    def test_a_page_without_a_close_handler_is_closed_on_request(self):
        self.assertOk(self.create("doc-e2e-4"), None)
        self.app.execute(RECORD_RECEIVED)
        self.assertOk(self.app.invoke("window.close", {"label": "doc-e2e-4"}), None)
        event = self.app.wait_for(FIND_RECEIVED, 10, "event", "window:destroyed")
        self.assertEqual(event["payload"], {"label": "doc-e2e-4"})

    def test_a_page_that_takes_the_close_request_keeps_its_window_until_it_closes_itself(self):
        # As the interface's exit flow does: a handler takes the request, then the
        # page closes its own window when it is ready.
        self.app.execute("""
            window.__e2eCloseRequests = [];
            const receive = window.__tessmarchReceive;
            window.__tessmarchReceive = (message) => {
                const m = JSON.parse(message);
                if (m.event !== 'window:close-requested') return receive(message);
                window.__e2eCloseRequests.push(m.payload);
                return true;
            };
            return true;
        """)
        self.assertOk(self.app.invoke("window.close"), None)
        requests = self.app.wait_for("return window.__e2eCloseRequests.length && window.__e2eCloseRequests")
        self.assertEqual(requests, [{"label": "main"}])
        self.assertOk(self.app.invoke("window.labels"), ["main"])
        # The last window gone ends the program.
        self.app.invoke_and_end("close_window")
        harness.wait_for_program_end()

    def test_position_size_and_monitors_in_logical_units(self):
        self.assertOk(self.app.invoke("window.set_size", {"width": 1000, "height": 700}), None)
        self.app.wait_for("return innerWidth === 1000 && innerHeight === 700")
        self.assertOk(self.app.invoke("window.set_position", {"x": 120, "y": 90}), None)
        self.app.wait_for_reply("window.outer_position", {}, {"x": 120, "y": 90})
        geometry = self.app.invoke("window.geometry")["ok"]
        # The outer frame holds the menu bar above the 1000 x 700 viewport.
        self.assertGreater(geometry.pop("height"), 700)
        self.assertEqual(geometry, {"x": 120, "y": 90, "width": 1000, "scaleFactor": 1})
        # A saved geometry is the outer frame's: set back, it is what the window reports again.
        self.assertOk(self.app.invoke("window.set_size", {"width": 900, "height": 650, "outer": True}), None)
        self.app.wait_for_reply("window.geometry", {}, {"x": 120, "y": 90, "width": 900, "height": 650, "scaleFactor": 1})
        self.assertLess(self.app.execute("return innerHeight"), 650)
        self.assertOk(self.app.invoke("window.scale_factor"), 1)
        monitors = self.app.invoke("window.available_monitors")["ok"]
        self.assertEqual([(m["x"], m["y"], m["width"], m["height"], m["scaleFactor"]) for m in monitors],
                         [(0, 0, 1920, 1200, 1)])
        self.assertEqual(self.app.invoke("window.current_monitor")["ok"], monitors[0])
        for operation, args in (("window.set_focus", {}), ("window.show", {}), ("window.unminimize", {}),
                                ("window.set_always_on_top", {"alwaysOnTop": True}),
                                ("window.set_composited", {"composited": True}),
                                ("window.set_composited", {"composited": False})):
            with self.subTest(operation):
                self.assertOk(self.app.invoke(operation, args), None)
        self.assertRefused(self.app.invoke("window.set_title", {"label": "doc-missing", "title": "x"}),
                           "window doc-missing not found")

    def test_windows_share_storage_and_send_events_with_their_own_label(self):
        self.app.execute(RECORD_RECEIVED)
        self.app.execute("localStorage.setItem('tessmarch.e2e.shared', 'from main'); return true")
        self.assertOk(self.create("doc-e2e-5"), None)
        main_handle = self.app.window_handle()
        other = self.app.wait_for_new_window(main_handle)
        self.app.switch_to(other)
        self.app.wait_for("return document.readyState === 'complete' && !!window.__tessmarchReceive")
        self.assertEqual(self.app.execute("return window.__tessmarchWindowLabel"), "doc-e2e-5")
        self.assertEqual(self.app.execute("return localStorage.getItem('tessmarch.e2e.shared')"), "from main")
        self.assertOk(self.app.invoke("event.emit_to", {"target": "main", "event": "e2e:hello", "payload": 5}), None)
        self.app.switch_to(main_handle)
        event = self.app.wait_for(FIND_RECEIVED, 10, "event", "e2e:hello")
        self.assertEqual(event["source"], "doc-e2e-5")
        self.assertEqual(event["payload"], 5)


class Safety(AppTestCase):
    def test_inline_scripts_and_foreign_frames_are_refused(self):
        violations = self.app.execute_async("""
            const done = arguments[0];
            const seen = [];
            document.addEventListener('securitypolicyviolation', (e) => {
                seen.push(e.effectiveDirective);
                if (seen.length === 2) done({seen, inlineRan: window.__e2eInlineRan === true});
            });
            const script = document.createElement('script');
            script.textContent = 'window.__e2eInlineRan = true;';
            document.body.appendChild(script);
            const frame = document.createElement('iframe');
            frame.src = 'https://example.com/';
            document.body.appendChild(frame);
        """)
        self.assertEqual(sorted(violations["seen"]), ["frame-src", "script-src-elem"])
        self.assertFalse(violations["inlineRan"])

    def test_navigation_away_from_the_application_is_refused(self):
        self.app.execute("window.__e2eMarker = 'still here'; return true")
        self.app.execute("location.href = 'https://example.com/'; return true")
        # The program reports each refusal; once it has, the navigation is over.
        harness.wait_for_log("refused navigation of window main to https://example.com/")
        self.assertEqual(self.app.url(), "tessmarch://localhost/index.html")
        self.assertEqual(self.app.execute("return window.__e2eMarker"), "still here")

class Origins(AppTestCase):
    def test_a_module_worker_loads_from_the_application_origin(self):
        # The entry module runs as a module worker: it is fetched from the origin,
        # accepted as JavaScript and evaluated, until it reaches for the page's DOM.
        outcome = self.app.execute_async("""
            const done = arguments[0];
            const entry = document.querySelector('script[type=module]').src;
            const worker = new Worker(entry, {type: 'module'});
            worker.onerror = (e) => done({entry, message: e.message || ''});
        """)
        self.assertTrue(outcome["entry"].startswith("tessmarch://localhost/assets/"), outcome)
        self.assertIn("document", outcome["message"])

    def test_an_asynchronous_scheme_answers_the_page(self):
        # The media protocol answers from its worker threads; the reply still has to
        # reach the page. A file nobody granted is refused, with a status, not a failure.
        status = self.app.execute_async("""
            const done = arguments[0];
            fetch('asset://localhost/' + encodeURIComponent('/etc/hostname')).then(
                (r) => done(r.status), (e) => done(String(e)));
        """)
        self.assertIsInstance(status, int)
        self.assertGreaterEqual(status, 400)


class Restart(unittest.TestCase):
    def test_local_storage_and_indexeddb_survive_a_restart(self):
        value = f"kept-{time.monotonic_ns()}"
        app = harness.launch()
        try:
            app.wait_for(SHOWN)
            app.execute("localStorage.setItem('tessmarch.e2e.probe', arguments[0]); return true", value)
            stored = app.execute_async("""
                const [value, done] = arguments;
                const open = indexedDB.open('tessmarch-e2e', 1);
                open.onupgradeneeded = () => open.result.createObjectStore('kept');
                open.onsuccess = () => {
                    const tx = open.result.transaction('kept', 'readwrite');
                    tx.objectStore('kept').put(value, 'probe');
                    tx.oncomplete = () => done(true);
                    tx.onerror = () => done(String(tx.error));
                };
                open.onerror = () => done(String(open.error));
            """, value)
            self.assertTrue(stored)
            # Quit as the interface does; the program ends before it could answer.
            app.invoke_and_end("quit_app")
            harness.wait_for_program_end()
        finally:
            app.delete()
        harness.wait_for_program_end()

        app = harness.launch()
        try:
            app.wait_for(SHOWN)
            self.assertEqual(app.execute("return localStorage.getItem('tessmarch.e2e.probe')"), value)
            kept = app.execute_async("""
                const done = arguments[0];
                const open = indexedDB.open('tessmarch-e2e', 1);
                open.onsuccess = () => {
                    const get = open.result.transaction('kept').objectStore('kept').get('probe');
                    get.onsuccess = () => done(get.result);
                    get.onerror = () => done(String(get.error));
                };
                open.onerror = () => done(String(open.error));
            """)
            self.assertEqual(kept, value)
        finally:
            app.delete()
            harness.wait_for_program_end()


if __name__ == "__main__":
    unittest.main()

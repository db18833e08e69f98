"""End-to-end tests of the shell's facilities and quitting: permissions, scripted
dialogs, file watches, menus and exit requests, in the real program under Xvfb."""

import base64
import ctypes
import ctypes.util
import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import Harness, wait_until  # noqa: E402
import workspace  # noqa: E402
from workspace import ProgramTestCase  # noqa: E402

harness = None

RECORD_EXIT_STATUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib", "record_exit_status")

# Records every event the backend hands the page. Events named in `arguments[0]`
# are kept from the interface, so that its own reaction (an exit flow) cannot end
# the program under the test.
RECORD_EVENTS = """
    const withheld = arguments[0] || [];
    window.__e2eEvents = [];
    const receive = window.__tessmarchReceive;
    window.__tessmarchReceive = (message) => {
        const m = JSON.parse(message);
        if (m.kind === 'event') window.__e2eEvents.push(m);
        if (m.kind === 'event' && withheld.includes(m.event)) return true;
        return receive(message);
    };
    return true;
"""

# The recorded events of one name, once there are at least `count` of them.
EVENTS_NAMED = """
    const [name, count] = arguments;
    const found = (window.__e2eEvents || []).filter((m) => m.event === name);
    return found.length >= count && found;
"""


def setUpModule():
    global harness
    harness = Harness(os.environ["TESSMARCH_BIN"])
    harness.env["TESSMARCH_DIALOG_SCRIPT"] = os.path.join(harness.home, "dialog-script")
    harness.env["TESSMARCH_EXIT_STATUS_FILE"] = os.path.join(harness.home, "exit-status")
    harness.start()
    FacilityTestCase.harness = harness


def tearDownModule():
    harness.stop()


def script_dialogs(*answers):
    workspace.script_dialogs(harness, *answers)


class FacilityTestCase(ProgramTestCase):
    def record_events(self, *withheld):
        self.app.execute(RECORD_EVENTS, list(withheld))

    def wait_for_events(self, name, count=1):
        return self.app.wait_for(EVENTS_NAMED, 20, name, count)

    def create_window(self, label):
        return self.app.invoke("window.create", {
            "label": label, "url": "index.html?doc=1", "title": label, "width": 600, "height": 600,
            "center": True, "resizable": True, "decorations": True, "alwaysOnTop": False,
            "acceptFirstMouse": True, "zoomHotkeysEnabled": False, "preventOverflow": True})


class Permissions(FacilityTestCase):
    def test_an_operation_without_a_grant_is_refused(self):
        self.assertRefused(self.app.invoke("clipboard.write_html", {"html": "<b>x</b>"}),
                           "Command clipboard.write_html not allowed by ACL")
        self.assertRefused(self.app.invoke("log.write", {"message": "x"}), "Command log.write not allowed by ACL")
        # The menu driver exists in test runs only, and knows only the menu's items.
        self.assertRefused(self.app.invoke("automation.activate_menu_item", {"id": "no-such-item"}),
                           "menu item no-such-item not found")

    def test_a_window_of_no_known_kind_keeps_the_commands_but_no_facility(self):
        self.assertOk(self.create_window("outsider"), None)
        main = self.app.window_handle()
        self.app.switch_to(self.app.wait_for_new_window(main))
        self.app.wait_for("return document.readyState === 'complete' && !!window.__tessmarchReceive")
        self.assertRefused(self.app.invoke("event.emit", {"event": "e2e:x", "payload": None}),
                           "Command event.emit not allowed by ACL")
        self.assertOk(self.app.invoke("get_play_code_expanded"), False)
        self.app.switch_to(main)

    def test_a_parent_destroys_its_child_window(self):
        self.record_events()
        self.assertOk(self.create_window("count-inspector"), None)
        self.assertOk(self.app.invoke("window.show", {"label": "count-inspector"}), None)
        self.assertOk(self.app.invoke("window.unminimize", {"label": "count-inspector"}), None)
        self.assertOk(self.app.invoke("window.destroy", {"label": "count-inspector"}), None)
        destroyed = self.wait_for_events("window:destroyed")
        self.assertEqual(destroyed[0]["payload"], {"label": "count-inspector"})
        self.assertOk(self.app.invoke("window.labels"), ["main"])


class Dialogs(FacilityTestCase):
    def test_open_and_save_dialogs_take_the_scripted_answers(self):
        chapter = os.path.join(harness.home, "Chapter One.md")
        copy = os.path.join(harness.home, "Chapter One-conflict-copy.md")
        script_dialogs(chapter, "cancel", copy, harness.home)
        markdown = [{"name": "Markdown", "extensions": ["md"]}]
        self.assertOk(self.app.invoke("dialog.open", {"filters": markdown}), chapter)
        self.assertOk(self.app.invoke("dialog.open", {"multiple": True}), None)
        self.assertOk(self.app.invoke("dialog.save", {"defaultPath": copy, "filters": markdown}), copy)
        self.assertOk(self.app.invoke("dialog.open", {"directory": True, "multiple": True}), [harness.home])
        # No line left: the dialog counts as cancelled.
        self.assertOk(self.app.invoke("dialog.save", {}), None)

    def test_message_dialogs_and_the_pages_confirm(self):
        script_dialogs("Discard", "cancel", "OK", "Cancel", "Maybe")
        self.assertOk(self.app.invoke("dialog.message", {"message": "Discard changes?",
                                                         "buttons": ["Keep", "Discard"]}), "Discard")
        self.assertOk(self.app.invoke("dialog.message", {"message": "Saved.", "kind": "info"}), None)
        self.assertEqual(self.app.execute("return window.confirm('Reload?')"), True)
        self.assertEqual(self.app.execute("return window.confirm('Reload?')"), False)
        self.assertRefused(self.app.invoke("dialog.message", {"message": "Go?", "buttons": ["Yes", "No"]}),
                           "The dialog script's answer is not a button of the dialog: Maybe")


class Clipboard(FacilityTestCase):
    def test_text_and_images_go_through_the_desktop_clipboard(self):
        self.assertOk(self.app.invoke("clipboard.write_text", {"text": "Kapitel \u00e4"}), None)
        self.assertOk(self.app.invoke("clipboard.read_text"), "Kapitel \u00e4")
        # Two pixels, opaque red and half-transparent blue.
        image = {"rgba": base64.b64encode(bytes([255, 0, 0, 255, 0, 0, 255, 128])).decode(), "width": 2, "height": 1}
        self.assertOk(self.app.invoke("clipboard.write_image", image), None)
        self.assertOk(self.app.invoke("clipboard.read_image"), image)
        self.assertRefused(self.app.invoke("clipboard.write_image", {**image, "width": 3}),
                           "clipboard.write_image: 8 bytes of pixels for a 3x1 image, expected 12")


class TextFiles(FacilityTestCase):
    def test_the_recent_file_lives_in_the_application_folder_and_other_paths_stay_closed(self):
        record = '{"handle":null,"handles":[]}'
        self.assertOk(self.app.invoke("fs.write_text_file", {"path": "recent-file.json", "contents": record,
                                                             "baseDir": "appConfig"}), None)
        # Where the backend reads it at the next start.
        stored = os.path.join(harness.env["XDG_DATA_HOME"], "com.vantrequill.tessmarch", "recent-file.json")
        with open(stored) as f:
            self.assertEqual(f.read(), record)
        self.assertOk(self.app.invoke("fs.read_text_file", {"path": "recent-file.json", "baseDir": "appConfig"}),
                      record)
        self.assertRefused(self.app.invoke("fs.read_text_file", {"path": "../../config/x", "baseDir": "appConfig"}),
                           "forbidden path: ../../config/x")
        self.assertRefused(self.app.invoke("fs.read_text_file", {"path": stored}), f"forbidden path: {stored}")


    def test_bytes_go_to_the_file_the_save_dialog_chose_and_nowhere_else(self):
        target = os.path.join(harness.home, "exports", "diagram.png")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        script_dialogs(target)
        self.assertOk(self.app.invoke("dialog.save", {"defaultPath": "diagram.png"}), target)
        data = bytes([0x89, 0x50, 0x4E, 0x47, 0x00, 0xFF, 0x0A, 0x0D])
        self.assertOk(self.app.invoke("fs.write_file", {"path": target, "contents": base64.b64encode(data).decode()}),
                      None)
        with open(target, "rb") as f:
            self.assertEqual(f.read(), data)
        self.assertRefused(self.app.invoke("fs.write_file", {"path": target, "contents": "not base64!"}),
                           "contents are not Base64")
        elsewhere = os.path.join(harness.home, "elsewhere.png")
        self.assertRefused(self.app.invoke("fs.write_file", {"path": elsewhere, "contents": ""}),
                           f"forbidden path: {elsewhere}")
        self.assertFalse(os.path.exists(elsewhere))

class FileWatching(FacilityTestCase):
    def test_an_outside_change_and_a_replace_by_rename_are_reported(self):
        folder = os.path.join(harness.home, "story")
        os.makedirs(folder, exist_ok=True)
        document = os.path.join(folder, "draft.md")
        with open(document, "w") as f:
            f.write("# Board\n")
        self.assertRefused(self.app.invoke("fs.watch", {"path": document}), f"forbidden path: {document}")
        # Reading the document through the backend grants it to the interface.
        read = self.app.invoke("read_file_snapshot_with_scope", {"handle": {"kind": "path", "path": document}})
        self.assertEqual(read["ok"]["content"], "# Board\n")
        self.record_events()
        watch = self.app.invoke("fs.watch", {"path": document})["ok"]

        with open(document, "a") as f:
            f.write("## Column\n")
        first = self.wait_for_events("fs:change")[0]["payload"]
        self.assertEqual(first, {"id": watch, "path": document, "kind": "modify"})

        # A save through a temporary file renamed onto the document.
        temporary = os.path.join(folder, ".draft.md.tmp")
        with open(temporary, "w") as f:
            f.write("# Board\n## Column\n* Card\n")
        os.replace(temporary, document)
        renamed = self.app.wait_for("""
            return (window.__e2eEvents || []).find((m) => m.event === 'fs:change' && m.payload.kind === 'rename');
        """)
        self.assertEqual(renamed["payload"], {"id": watch, "path": document, "kind": "rename"})

        self.assertOk(self.app.invoke("fs.unwatch", {"id": watch}), None)
        self.assertRefused(self.app.invoke("fs.unwatch", {"id": watch}), f"watch {watch} not found")


class Menus(FacilityTestCase):
    def test_the_save_item_reaches_its_own_window_as_native_save_focused_or_not(self):
        self.record_events("native-quit")
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-save"}), None)
        saved = self.wait_for_events("native-save")
        self.assertEqual(saved[0]["payload"], None)
        self.assertEqual(saved[0]["source"], "")
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-quit"}), None)
        self.wait_for_events("native-quit")

    def test_the_window_menu_follows_the_open_windows(self):
        self.record_events()
        self.assertOk(self.create_window("doc-e2e-menu"), None)
        self.assertOk(self.app.invoke("sync_window_menu_entry"), None)
        entry = {"id": "window.open.doc-e2e-menu"}
        self.assertOk(self.app.invoke("automation.activate_menu_item", entry), None)
        self.assertOk(self.app.invoke("window.destroy", {"label": "doc-e2e-menu"}), None)
        self.wait_for_events("window:destroyed")
        self.assertRefused(self.app.invoke("automation.activate_menu_item", entry),
                           "menu item window.open.doc-e2e-menu not found")
        self.assertOk(self.app.invoke("show_about"), None)


class XKeyboard:
    """Real key presses on the test's X display (XTest), so that they take the
    desktop's path: window, page, and only then the menu's accelerators."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open the display {display}")

    def press(self, *names):
        codes = [self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(n.encode())) for n in names]
        for code in codes:
            self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        for code in reversed(codes):
            self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)

    def close(self):
        self.x11.XCloseDisplay(self.display)


# The page's key presses in order, with the native events that arrived in between.
RECORD_KEYS = """
    window.__e2eSeen = [];
    document.addEventListener('keydown', (e) => {
        if (e.ctrlKey && e.key !== 'Control') window.__e2eSeen.push('page:' + e.key);
    }, true);
    const receive = window.__tessmarchReceive;
    window.__tessmarchReceive = (message) => {
        const m = JSON.parse(message);
        if (m.kind === 'event' && m.event.startsWith('native-')) window.__e2eSeen.push(m.event);
        return receive(message);
    };
    const field = document.createElement('textarea');
    field.id = 'e2e-field';
    document.body.appendChild(field);
    return true;
"""


class Keys(FacilityTestCase):
    def setUp(self):
        super().setUp()
        self.keyboard = XKeyboard(harness.env["DISPLAY"])
        self.addCleanup(self.keyboard.close)

    def test_keys_reach_the_page_before_the_menu(self):
        self.app.execute(RECORD_KEYS)
        self.assertOk(self.app.invoke("window.set_focus"), None)
        self.assertOk(self.app.invoke("clipboard.write_text", {"text": "pasted"}), None)
        self.app.execute("document.getElementById('e2e-field').focus(); return true")
        # The text field takes Ctrl+V itself: no Paste item is involved.
        self.keyboard.press("Control_L", "v")
        self.app.wait_for("return document.getElementById('e2e-field').value === 'pasted'")
        # Away from the field the page leaves Ctrl+S alone, and the menu's Save takes it.
        self.app.execute("document.getElementById('e2e-field').blur(); return true")
        self.keyboard.press("Control_L", "s")
        seen = self.app.wait_for("return window.__e2eSeen.includes('native-save') && window.__e2eSeen")
        self.assertEqual(seen, ["page:v", "page:s", "native-save"])


class Quitting(FacilityTestCase):
    binary = RECORD_EXIT_STATUS

    def test_sigterm_is_vetoed_and_quit_app_ends_with_status_zero(self):
        status_file = harness.env["TESSMARCH_EXIT_STATUS_FILE"]
        if os.path.exists(status_file):
            os.remove(status_file)
        self.record_events("native-quit")
        [pid] = harness.running_programs()
        os.kill(pid, signal.SIGTERM)
        told = self.wait_for_events("native-quit")
        self.assertEqual(told[0]["payload"], None)
        # Still there, and still answering.
        self.assertEqual(harness.running_programs(), [pid])
        self.assertOk(self.app.invoke("get_play_code_expanded"), False)

        self.app.invoke_and_end("quit_app")
        harness.wait_for_program_end()
        wait_until(lambda: os.path.exists(status_file), 20, "the exit status")
        with open(status_file) as f:
            self.assertEqual(f.read().strip(), "0")


if __name__ == "__main__":
    unittest.main()

"""End-to-end test of session files in the real program, as a writer works across windows: three
document windows each open their document, the Session button saves them through its dialog, Quit
ends the program and releases every document, and after a restart "Open File" on the session
brings every window back in place. A moved window then marks the session unsaved, Quit asks once,
and Quick save there updates the file before every window finishes."""

import json
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import wait_until  # noqa: E402
from webdriver import ELEMENT  # noqa: E402
from workspace import (SHOWN, WorkspaceTestCase, answer_next_dialogs, artifact, read_file,  # noqa: E402
                       start_exit_recording_harness, write_file)

RECORD_EXIT_STATUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib", "record_exit_status")
harness = None


def setUpModule():
    global harness
    harness = start_exit_recording_harness(os.environ["TESSMARCH_BIN"])
    WorkspaceTestCase.harness = harness


def tearDownModule():
    harness.stop()


def document(board, column, cards):
    lines = ["---", "file_open: false", "---", "", f"# {board}", "", f"## {column}", ""]
    lines += [f"* {card}" for card in cards]
    return "\n".join(lines + ["", "## Later", "", "* someday", ""])


DOCUMENTS = {
    "a.md": document("Act One", "Scenes", ["the harbour", "the storm", "the wreck"]),
    "b.md": document("Act Two", "Chapters", ["the island", "the cave"]),
    "c.md": document("Act Three", "Beats", ["the rescue", "the return", "the feast", "the end"]),
}
FOCUSED = {"a.md": "the storm", "b.md": "the cave", "c.md": "the feast"}

BOARD_SHOWN = "return !!document.querySelector('.workspace-window [data-board-column]')"
FIND_BUTTON = """
    const [name, scope] = arguments;
    return [...document.querySelectorAll(`${scope || ''} button`)].find((b) => b.offsetParent !== null && !b.disabled &&
        (b.getAttribute('aria-label') === name || b.textContent.trim() === name)) || null;
"""
FOCUSED_CARD = """
    const f = document.querySelector('.board-card[data-focused="true"]');
    return !!f && f.textContent.includes(arguments[0]);
"""
CARD = """
    const [text] = arguments;
    return [...document.querySelectorAll('.board-card')].find((c) => c.textContent.includes(text)) || null;
"""

# Counts the session broadcasts that this window sends (its own events come back to it too).
RECORD_SESSION_BROADCASTS = """
    window.__e2eSessionBroadcasts = 0;
    const receive = window.__tessmarchReceive;
    window.__tessmarchReceive = (message) => {
        const m = JSON.parse(message);
        if (m.event === 'session:metadata-updated' && m.source === window.__tessmarchWindowLabel)
            window.__e2eSessionBroadcasts += 1;
        return receive(message);
    };
    return true;
"""


def marker(path):
    return "file_open: true" in read_file(path)


class Sessions(WorkspaceTestCase):
    binary = RECORD_EXIT_STATUS

    def setUp(self):
        self.folder = os.path.join(harness.home, "writing", self.id().rsplit(".", 1)[-1])
        self.docs = os.path.join(self.folder, "Docs")
        for name, text in DOCUMENTS.items():
            write_file(os.path.join(self.docs, name), text)
        os.makedirs(os.path.join(self.folder, "Sessions"), exist_ok=True)
        self.session_path = os.path.join(self.folder, "Sessions", "trilogy.session.json")
        super().setUp()

    def press(self, name, scope="", timeout=30):
        self.app.click(self.app.wait_for(FIND_BUTTON, timeout, name, scope)[ELEMENT])

    def open_here(self, name):
        answer_next_dialogs(harness, os.path.join(self.docs, name))
        self.press("Open an existing Markdown file")
        self.app.wait_for(BOARD_SHOWN, 30)
        self.app.click(self.app.wait_for(CARD, 20, FOCUSED[name])[ELEMENT])
        self.app.wait_for(FOCUSED_CARD, 20, FOCUSED[name])

    def handles_by_document(self, count):
        """Each window's handle by the document its title names, once `count` windows show one."""
        def shown():
            found = {}
            for handle in self.app.window_handles():
                self.app.switch_to(handle)
                title = self.app.title()
                for name in DOCUMENTS:
                    if title.endswith(name):
                        found[name] = handle
            return found if len(found) == count else None
        return self.wait_value(shown, 60, f"{count} document windows")

    def wait_value(self, probe, timeout, what, fail=True):
        deadline = time.monotonic() + timeout
        while True:
            value = probe()
            if value:
                return value
            if time.monotonic() > deadline:
                if not fail:
                    return value
                raise AssertionError(f"timed out waiting for {what}")
            time.sleep(0.2)

    def geometry(self):
        return self.app.invoke("window.geometry", {})["ok"]

    def test_three_windows_are_saved_as_a_session_quit_and_reopened_in_place(self):
        # Each window opens its document; the two others come from "New Window".
        main = self.app.window_handle()
        self.open_here("a.md")
        known = {main}
        for name, (x, y) in (("b.md", (240, 60)), ("c.md", (420, 140))):
            self.press("New window")
            handle = self.wait_value(lambda: next((h for h in self.app.window_handles() if h not in known), None),
                                     30, "the new window")
            known.add(handle)
            self.app.switch_to(handle)
            self.app.wait_for(SHOWN, 30)
            self.assertOk(self.app.invoke("window.set_position", {"x": x, "y": y}), None)
            self.open_here(name)
        self.app.switch_to(main)
        for name in DOCUMENTS:
            self.assertTrue(marker(os.path.join(self.docs, name)), f"{name} is marked open while shown")

        # The Session button saves through its dialog: a description and a name.
        handles = self.handles_by_document(3)
        before = {}
        for name, handle in handles.items():
            self.app.switch_to(handle)
            before[name] = self.geometry()
        self.app.switch_to(handles["a.md"])
        answer_next_dialogs(harness, self.session_path)
        self.press("Session")
        field = self.app.wait_for("return document.querySelector('.session-save-dialog textarea')", 20)[ELEMENT]
        self.app.send_keys(field, "The whole trilogy")
        name_field = self.app.find(".session-save-dialog input[name='session-file-name']")
        self.app.execute("arguments[0].select()", {ELEMENT: name_field})
        self.app.send_keys(name_field, "trilogy")
        self.press("Save", ".session-save-dialog")
        self.app.wait_for("return !document.querySelector('.session-save-dialog')", 30)
        wait_until(lambda: os.path.exists(self.session_path), 20, "the session file")
        saved = json.loads(read_file(self.session_path))
        self.assertEqual(saved["description"], "The whole trilogy")
        files = {entry["path"]: entry for entry in saved["files"]}
        self.assertEqual(sorted(files), ["../Docs/a.md", "../Docs/b.md", "../Docs/c.md"])
        for name, entry in files.items():
            doc = name.rsplit("/", 1)[-1]
            self.assertEqual(entry["active"]["cardText"], FOCUSED[doc])
            self.assertEqual(entry["active"]["boardName"], {"a.md": "Act One", "b.md": "Act Two", "c.md": "Act Three"}[doc])
            for key in ("x", "y", "width", "height"):
                self.assertAlmostEqual(entry["window"][key], before[doc][key], delta=1)
        created = saved["createdAt"]

        # Quit ends the program with status 0 and every document let go of.
        self.assertEqual(self.quit_and_wait(), "0")
        for name in DOCUMENTS:
            self.assertFalse(marker(os.path.join(self.docs, name)), f"{name} is released at quit")

        # After a restart "Open File" on the session brings every window back.
        self.start_program()
        loader = self.app.window_handle()
        self.app.execute(RECORD_SESSION_BROADCASTS)
        answer_next_dialogs(harness, self.session_path)
        self.press("Open an existing Markdown file")
        handles = self.handles_by_document(3)
        for name, handle in handles.items():
            self.app.switch_to(handle)
            self.app.wait_for(BOARD_SHOWN, 30)
            self.app.wait_for(FOCUSED_CARD, 30, FOCUSED[name])
            self.assertIn({"a.md": "Act One", "b.md": "Act Two", "c.md": "Act Three"}[name], self.app.title())
            def in_place(doc=name):
                now = self.geometry()
                return all(abs(now[k] - before[doc][k]) <= 1 for k in ("x", "y", "width", "height"))
            if not self.wait_value(in_place, 20, f"{name} back in place", fail=False):
                self.fail(f"{name} is at {self.geometry()}, saved at {before[name]}")
            self.app.screenshot(artifact(f"session-{name}.png"))
            self.assertTrue(marker(os.path.join(self.docs, name)), f"{name} is open again")

        # A window moved by ten pixels makes the session unsaved, once the loading window has taken
        # its second measure of where the windows landed (that one absorbs any move before it).
        self.app.switch_to(loader)
        self.app.wait_for("return window.__e2eSessionBroadcasts >= 2", 30)
        self.app.switch_to(handles["b.md"])
        g = self.geometry()
        self.assertOk(self.app.invoke("window.set_position", {"x": g["x"] + 10, "y": g["y"]}), None)
        self.app.wait_for("return !!document.querySelector('[data-session-unsaved]')", 30)

        # Quit asks once; Quick save there updates the file and every window finishes.
        self.app.invoke("automation.activate_menu_item", {"id": "app-quit"})
        def asking():
            found = []
            for handle in self.app.window_handles():
                self.app.switch_to(handle)
                if self.app.execute("return !!document.querySelector('.session-exit-dialog')"):
                    found.append(handle)
            return found or None
        asked = self.wait_value(asking, 30, "the session question")
        self.assertEqual(len(asked), 1, "one window asks about the session")
        self.app.switch_to(asked[0])
        status = harness.env["TESSMARCH_EXIT_STATUS_FILE"]
        if os.path.exists(status):
            os.remove(status)
        try:
            self.press("Save Session", ".session-exit-dialog")
        except Exception:  # the program may end before the click is answered
            pass
        harness.wait_for_program_end(60)
        wait_until(lambda: os.path.exists(status), 20, "the exit status")
        with open(status) as f:
            self.assertEqual(f.read().strip(), "0")
        self.app.delete()
        updated = json.loads(read_file(self.session_path))
        self.assertEqual(updated["createdAt"], created)
        moved = next(e for e in updated["files"] if e["path"] == "../Docs/b.md")
        self.assertAlmostEqual(moved["window"]["x"], g["x"] + 10, delta=1)
        for name in DOCUMENTS:
            self.assertFalse(marker(os.path.join(self.docs, name)), f"{name} is released at the second quit")
        self.start_program()

    def test_a_session_naming_a_text_file_leaves_it_untouched(self):
        notes = os.path.join(self.docs, "notes.txt")
        original = "---\nfile_open: false\n---\n\n# Not a board\n"
        write_file(notes, original)
        write_file(self.session_path, json.dumps({
            "type": "markdown-kanban-session", "version": 1, "description": "", "createdAt": "2024-01-01T00:00:00Z",
            "updatedAt": "2024-01-01T00:00:00Z", "files": [{"path": "../Docs/notes.txt"}, {"path": "../Docs/a.md"}]}))
        answer_next_dialogs(harness, self.session_path)
        self.press("Open an existing Markdown file")
        self.app.wait_for(BOARD_SHOWN, 30)
        self.wait_for_title("a.md")
        with open(notes, "rb") as f:
            self.assertEqual(f.read(), original.encode())
        self.assertEqual(len(self.app.window_handles()), 1)


if __name__ == "__main__":
    unittest.main()

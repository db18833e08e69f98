"""End-to-end test of renaming and duplicating a project from the welcome screen's recent list, in
the real program as a writer does it: a project with images on two boards, a link to itself, an
include, a story map, its session and a translation is renamed, reopened with everything in place,
duplicated, and refused a rename while another window holds it."""

import json
import os
import struct
import sys
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import wait_until  # noqa: E402
from webdriver import ELEMENT  # noqa: E402
from workspace import WorkspaceTestCase, answer_next_dialogs, artifact, read_file, start_harness, write_file  # noqa: E402

harness = None


def setUpModule():
    global harness
    harness = start_harness()
    WorkspaceTestCase.harness = harness


def tearDownModule():
    harness.stop()


def png_bytes(width, height, rgb):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    row = b"\x00" + bytes(rgb) * width
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


def write_bytes(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


NOVEL = """---
language: en
---

# Act One

## Scenes

* The harbour ![[harbour.png]]

* Back to [the second act](Novel.md#act-two)

* The chapter ::#include/"Chapter.md"

# Act Two

## Scenes

* The cliff ![[cliff.png]]

* The harbour again ![[./boards/board-act-one/harbour.png]]
"""

CHAPTER = """---
language: en
---

# Chapter

## Notes

* The included chapter
"""

# The control named arguments[1] inside arguments[0], visible and enabled.
FIND_CONTROL = """
    const [scope, name] = arguments;
    const root = document.querySelector(scope);
    if (!root) return null;
    const shown = (e) => {
        const copy = e.cloneNode(true);
        copy.querySelectorAll('[aria-hidden="true"]').forEach((h) => h.remove());
        return copy.textContent.trim();
    };
    return [...root.querySelectorAll('button, [role="menuitem"]')].find((e) => e.offsetParent !== null &&
        !e.disabled && e.getAttribute('aria-disabled') !== 'true' &&
        (shown(e) === name || e.getAttribute('aria-label') === name)) || null;
"""

IMAGES_LOADED = """
    const images = [...document.querySelectorAll('.workspace-window img.kanban-embed-image')];
    return images.length === arguments[0] && images.every((i) => i.complete && i.naturalWidth > 0) &&
        images.map((i) => [i.getAttribute('alt'), i.naturalWidth]);
"""

DIALOG = "[role='dialog'].rename-project-dialog"

# Keeps every text added to the page from now on, so a toast that has gone again is still seen.
WATCH_TEXTS = """
    const seen = window.__e2eSeen = [];
    new MutationObserver((records) => {
        for (const r of records) for (const n of r.addedNodes) if (n.textContent) seen.push(n.textContent);
    }).observe(document.body, {childList: true, subtree: true});
    return true;
"""
SEEN = "return (window.__e2eSeen || []).some((t) => t.includes(arguments[0]))"
WELCOME = "return !!document.querySelector('.welcome-screen')"
BOARD_SHOWN = "return !!document.querySelector('.workspace-window [data-board-column]')"


class ProjectFromTheRecentList(WorkspaceTestCase):
    def setUp(self):
        super().setUp()
        self.folder = os.path.join(self.harness.home, "writing", "novel")
        self.at = lambda name: os.path.join(self.folder, name)
        write_file(self.at("Novel.md"), NOVEL)
        write_file(self.at("Chapter.md"), CHAPTER)
        boards = os.path.join(self.folder, "assets", "doc-novel", "boards")
        write_bytes(os.path.join(boards, "board-act-one", "harbour.png"), png_bytes(40, 30, (200, 30, 30)))
        write_bytes(os.path.join(boards, "board-act-two", "cliff.png"), png_bytes(36, 20, (30, 30, 200)))
        write_file(self.at("Novel.session.json"), json.dumps({
            "type": "markdown-kanban-session", "version": 1, "description": "The novel",
            "createdAt": "2024-01-01T00:00:00Z", "updatedAt": "2024-01-01T00:00:00Z",
            "files": [{"path": "Novel.md", "readOnly": False, "active": True}]}, indent=2))
        write_file(self.at("Novel_de_v001.json"), '{"language": "de"}\n')

    def press(self, name, scope="body", timeout=20.0):
        element = self.app.wait_for(FIND_CONTROL, timeout, scope, name)
        self.app.click(element[ELEMENT])

    def go_home(self):
        self.press("Return to start screen")
        self.app.wait_for(WELCOME)

    def open_recent_actions(self, file_name):
        """The "⋯" button of the file's row in the recent-files list."""
        self.press("Show recent files", ".welcome-screen")
        self.app.wait_for_element(".recent-menu")
        row = self.app.wait_for("""
            return [...document.querySelectorAll('.recent-menu-row')]
                .find((r) => r.querySelector('.recent-menu-name').textContent === arguments[0]) || null;
        """, 20, file_name)
        self.app.perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            {"type": "pointerMove", "origin": row, "x": 0, "y": 0}]})
        self.press(f"Actions for {file_name}", ".recent-menu")
        self.app.wait_for("return !!document.querySelector('[data-menu-panel] [data-entry-id=\"project-rename\"]')")

    def rename(self, file_name, new_name):
        self.open_recent_actions(file_name)
        self.press("Rename", "[data-menu-panel]")
        self.app.wait_for_element(DIALOG)
        self.app.wait_for("return document.activeElement?.id === 'rename-project-name' && "
                          "document.activeElement.selectionEnd - document.activeElement.selectionStart === "
                          "document.activeElement.value.length")
        self.app.type_text(new_name)

    def moves_shown(self):
        return self.app.execute(f"""
            return [...document.querySelectorAll("{DIALOG} .rename-project-affected li")]
                .map((li) => li.textContent);
        """)

    def test_renamed_and_duplicated_projects_open_with_everything_in_place(self):
        # Opened once and closed: the project is in the recent list and has its story map.
        self.open_file(self.at("Novel.md"))
        self.app.wait_for(BOARD_SHOWN, 30)
        self.wait_for_title("Novel.md")
        wait_until(lambda: os.path.exists(self.at("Novel.md.tessmarch-map.json")), 60, "the story map side file")
        self.go_home()
        wait_until(lambda: "file_open: true" not in read_file(self.at("Novel.md")), 20, "the released document")
        story_map = read_file(self.at("Novel.md.tessmarch-map.json"))

        self.rename("Novel.md", "Saga")
        self.app.wait_for(f"return document.querySelectorAll(\"{DIALOG} .rename-project-affected li\").length === 5 "
                          f"&& !document.querySelector(\"{DIALOG} .rename-project-affected\").style.opacity", 30)
        self.assertEqual(self.moves_shown(), [
            "DocumentNovel.md → Saga.md",
            "Story MapNovel.md.tessmarch-map.json → Saga.md.tessmarch-map.json",
            "Asset folderassets/doc-novel → assets/doc-saga",
            "SessionNovel.session.json → Saga.session.json",
            "TranslationNovel_de_v001.json → Saga_de_v001.json",
        ])
        self.wait_for_text("Paths to the old name were found and will be updated.")
        self.app.screenshot(artifact("project-rename-dialog.png"))
        self.app.execute(WATCH_TEXTS)
        self.press("Rename", DIALOG)
        self.app.wait_for(SEEN, 30, "Renamed to Saga.md")
        self.app.wait_for(f"return !document.querySelector(\"{DIALOG}\")")

        for name in ("Saga.md", "Saga.md.tessmarch-map.json", "Saga.session.json", "Saga_de_v001.json"):
            self.assertTrue(os.path.isfile(self.at(name)), name)
        self.assertTrue(os.path.isdir(os.path.join(self.folder, "assets", "doc-saga")))
        for name in ("Novel.md", "Novel.md.tessmarch-map.json", "Novel.session.json", "Novel_de_v001.json",
                     os.path.join("assets", "doc-novel")):
            self.assertFalse(os.path.exists(self.at(name)), f"{name} is gone")
        self.assertEqual(read_file(self.at("Saga.md.tessmarch-map.json")), story_map, "the story map moved as it was")
        session = json.loads(read_file(self.at("Saga.session.json")))
        self.assertEqual([f["path"] for f in session["files"]], ["Saga.md"])
        saga = read_file(self.at("Saga.md"))
        self.assertIn("[the second act](Saga.md#act-two)", saga)
        self.assertIn('::#include/"Chapter.md"', saga)

        # Reopened from the recent list: images, the self-link and the story map are all there.
        self.press("Open recent file Saga.md", ".welcome-screen")
        self.app.wait_for(BOARD_SHOWN, 30)
        self.wait_for_title("Saga.md")
        self.assertEqual(self.app.wait_for(IMAGES_LOADED, 30, 1), [["harbour.png", 40]])
        # The card shows the self-link, whose text on disk now names the new file.
        self.wait_for_text("Back to the second act")
        self.app.screenshot(artifact("project-renamed-board.png"))
        self.app.wait_for("""
            const b = [...document.querySelectorAll('.side-panel .side-panel-board-name')].find((e) => e.textContent === 'Act Two');
            if (b) b.click();
            return !!b;
        """)
        self.assertEqual(sorted(self.app.wait_for(IMAGES_LOADED, 30, 2)), [["./boards/board-act-one/harbour.png", 40], ["cliff.png", 36]])
        nodes = self.app.wait_for("""
            const b = [...document.querySelectorAll('.board-view-switch button')].find((e) => e.textContent === 'Story Map');
            if (!b) return false;
            if (b.getAttribute('aria-pressed') !== 'true') b.click();
            const status = document.querySelector('.story-map-status');
            return !!status && Number(status.dataset.storyMapNodes) > 0 && Number(status.dataset.storyMapNodes);
        """, 30)
        self.assertEqual(nodes, len(json.loads(story_map)["nodes"]), "the story map shows the boards, columns and cards it held")
        self.go_home()

        # The renamed session opens the renamed document.
        answer_next_dialogs(self.harness, self.at("Saga.session.json"))
        self.press("Open an existing Markdown file", ".welcome-screen")
        self.app.wait_for(BOARD_SHOWN, 30)
        self.wait_for_title("Saga.md")
        self.go_home()

        # A duplicate comes first in the recent list and opens with its own images.
        self.open_recent_actions("Saga.md")
        self.app.execute(WATCH_TEXTS)
        self.press("Duplicate", "[data-menu-panel]")
        self.app.wait_for(SEEN, 30, "Created Saga copy.md")
        self.app.wait_for("return !!document.querySelector('[aria-label=\"Open recent file Saga copy.md\"]')")
        self.assertTrue(os.path.isfile(os.path.join(self.folder, "assets", "doc-saga-copy", "boards", "board-act-two",
                                                    "cliff.png")))
        self.press("Open recent file Saga copy.md", ".welcome-screen")
        self.app.wait_for(BOARD_SHOWN, 30)
        self.wait_for_title("Saga copy.md")
        self.assertEqual(self.app.wait_for(IMAGES_LOADED, 30, 1), [["harbour.png", 40]])
        self.assertIn("(Saga%20copy.md#act-two)", read_file(self.at("Saga copy.md")))
        self.go_home()

        # With the project open in another window the rename is refused.
        main = self.app.window_handle()
        self.press("Open Files as Read-Only", ".welcome-screen")
        self.press("Show recent files", ".welcome-screen")
        self.app.wait_for_element(".recent-menu")
        self.app.wait_for("""
            const s = document.querySelector('.recent-menu [role="switch"]');
            if (s && s.getAttribute('aria-checked') !== 'true') s.click();
            return !!s && s.getAttribute('aria-checked') === 'true';
        """)
        self.app.wait_for("""
            const row = [...document.querySelectorAll('.recent-menu-row')]
                .find((r) => r.querySelector('.recent-menu-name').textContent === 'Saga.md');
            if (!row) return false;
            row.focus();
            return document.activeElement === row;
        """)
        self.app.press("enter")
        other = self.app.wait_for_new_window(main, 30)
        self.app.switch_to(other)
        self.app.wait_for(BOARD_SHOWN, 30)
        self.wait_for_title("Saga.md")
        self.app.switch_to(main)
        self.app.wait_for(WELCOME)
        self.rename("Saga.md", "Epic")
        self.app.wait_for(f"return document.querySelectorAll(\"{DIALOG} .rename-project-affected li\").length === 5", 30)
        self.press("Rename", DIALOG)
        alert = self.app.wait_for(f"""
            const a = document.querySelector("{DIALOG} [role='alert']");
            return a && a.textContent;
        """, 30)
        self.assertEqual(alert, f"Close the project or session in every window before renaming: {self.at('Saga.md')}")
        self.assertTrue(os.path.isfile(self.at("Saga.md")))
        self.assertFalse(os.path.exists(self.at("Epic.md")))


if __name__ == "__main__":
    unittest.main()

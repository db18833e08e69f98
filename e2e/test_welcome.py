"""End-to-end tests of the start of work: the welcome screen, creating and opening documents
from it, the question about a file open elsewhere, the loading progress of a large document and
the help window, in the real program under Xvfb as a writer uses them."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from webdriver import ELEMENT  # noqa: E402
from harness import Harness  # noqa: E402
from workspace import WorkspaceTestCase, artifact, read_file, script_dialogs, write_file  # noqa: E402

harness = None

APP_NAME = "VantreQuill:Tessmarch"

# The text a new document starts with, as the writer's language (English) makes it.
NEW_DOCUMENT = "\n".join([
    "---",
    "language: en",
    "date_time: YYYY-MM-DDTHH:mm:ss",
    "tags: []",
    "breadcrumb: false",
    "boards:",
    "  My Board:",
    "    archive_column: Archive",
    "    done_column: Done",
    "    ref_column: Reference",
    "---",
    "",
    "# My Board",
    "",
    "## To Do",
    "",
    "## In Progress",
    "",
    "## Done",
    "",
    "## Archive",
    "",
])

STORY = """---
language: en
---

# Act One

## Ideas

* A lighthouse keeper finds a letter

* The storm arrives early

## Drafts

* Chapter one opens at dawn

# Act Two

## Ideas

* The letter was never sent
"""

# The first visible, enabled control inside arguments[0] whose text or accessible name is
# exactly arguments[1], as an element the driver can click.
FIND_CONTROL = """
    const [scope, name] = arguments;
    const root = document.querySelector(scope);
    if (!root) return null;
    const shownText = (e) => {
        const copy = e.cloneNode(true);
        copy.querySelectorAll('[aria-hidden="true"]').forEach((hidden) => hidden.remove());
        return copy.textContent.trim();
    };
    return [...root.querySelectorAll('button, [role="menuitem"], [role="tab"]')].find((e) =>
        e.offsetParent !== null && !e.disabled &&
        (shownText(e) === name || e.getAttribute('aria-label') === name)) || null;
"""

WELCOME_SHOWN = "return !!document.querySelector('.welcome-screen')"

OPEN_ELSEWHERE = "[role='alertdialog'][aria-labelledby='open-elsewhere-title']"

# Watches the page from now on for the loading-progress overlay and keeps what it showed, so that
# an overlay that stands for a moment only is seen as surely as one that stays.
WATCH_FOR_OVERLAY = """
    const seen = window.__e2eOverlay = {appeared: false, texts: []};
    const note = (el) => {
        seen.appeared = true;
        const text = el.textContent;
        if (!seen.texts.includes(text)) seen.texts.push(text);
    };
    const overlayIn = (node) => node.nodeType === 1 &&
        (node.matches('[data-testid="load-progress"]') ? node : node.querySelector('[data-testid="load-progress"]'));
    const already = document.querySelector('[data-testid="load-progress"]');
    if (already) note(already);
    new MutationObserver((records) => {
        for (const record of records) {
            for (const node of record.addedNodes) {
                const overlay = overlayIn(node);
                if (overlay) note(overlay);
            }
            const host = record.target.nodeType === 1 ? record.target : record.target.parentElement;
            const inside = host && host.closest('[data-testid="load-progress"]');
            if (inside) note(inside);
        }
    }).observe(document.documentElement, {childList: true, subtree: true, characterData: true});
    return already === null;
"""


def start_harness(name):
    """A harness of its own (private folders, scripted dialogs, its own driver log)."""
    started = Harness(os.environ["TESSMARCH_BIN"])
    started.log_path = artifact(f"webdriver-{name}.log")
    started.env["TESSMARCH_DIALOG_SCRIPT"] = os.path.join(started.home, "dialog-script")
    started.start()
    return started


def setUpModule():
    global harness
    harness = start_harness("welcome")
    WorkspaceTestCase.harness = harness


def tearDownModule():
    harness.stop()


def without_marker(text):
    return "".join(line for line in text.splitlines(keepends=True) if not line.startswith("file_open:"))


def document_of_length(length):
    """A Markdown document of exactly `length` characters: a short first board, then many boards
    of long cards, so that the window draws little while it still reads the whole text."""
    parts = ["---\nlanguage: en\n---\n\n# Opening\n\n## Scenes\n\n* The first scene\n\n"]
    size = len(parts[0])
    chunk_card = "* " + "the tide turns again " * 120 + "\n\n"
    volume = 0
    while True:
        chunk = f"# Volume {volume}\n\n## Chapter\n\n" + chunk_card * 20
        if size + len(chunk) + 200 > length:
            break
        parts.append(chunk)
        size += len(chunk)
        volume += 1
    last = "# Coda\n\n## End\n\n* "
    parts.append(last + "x" * (length - size - len(last) - 1) + "\n")
    text = "".join(parts)
    assert len(text) == length
    return text


class WelcomeTestCase(WorkspaceTestCase):
    def setUp(self):
        super().setUp()
        self.answers = []  # the dialog answers of this program run, in order

    def restart(self):
        super().restart()
        self.answers = []

    def answer_dialogs(self, *answers):
        """Adds the answers of the next dialogs: the program takes its script's lines in turn."""
        self.answers += answers
        script_dialogs(self.harness, *self.answers)

    def folder(self):
        path = os.path.join(self.harness.home, "writing", self.id().rsplit(".", 1)[-1])
        os.makedirs(path, exist_ok=True)
        return path

    def press_control(self, name, scope="body", timeout=20.0):
        """Clicks, with the pointer, the control named `name` once it is there and enabled."""
        element = self.app.wait_for(FIND_CONTROL, timeout, scope, name)
        self.app.click(element[ELEMENT])

    def choose_file(self, path):
        self.answer_dialogs(path)
        self.press_control("Open an existing Markdown file", ".welcome-screen")

    def wait_for_document(self, board, file_name):
        self.wait_for_title(f"{board} — {file_name}")
        self.app.wait_for("return !!document.querySelector('.workspace-window [data-board-column]')")

    def go_home(self):
        self.press_control("Return to start screen")
        self.app.wait_for(WELCOME_SHOWN)

    def visible_texts(self, selector):
        return self.app.execute(
            "return [...document.querySelectorAll(arguments[0])].filter((e) => e.offsetParent !== null)"
            ".map((e) => e.textContent.trim())", selector)

    def is_read_only(self):
        # The header comes with the first document, a moment after the board: its status tells.
        self.app.wait_for("return !!document.querySelector('header [role=\"status\"]')")
        return self.app.execute("return document.body.innerText.includes('Read Only')")


class StartingWork(WelcomeTestCase):
    # A first start, whatever the other tests opened: a program that has never opened a document.
    @classmethod
    def setUpClass(cls):
        cls.harness = start_harness("welcome-first-start")

    @classmethod
    def tearDownClass(cls):
        cls.harness.stop()

    def test_a_new_file_is_created_shown_and_reopened_after_a_restart(self):
        self.app.wait_for(WELCOME_SHOWN)
        self.assertEqual(self.app.title(), APP_NAME)
        self.wait_for_text("Open a Markdown file, reopen a recent board, or start fresh with a new file.")
        self.assertEqual(self.visible_texts(".welcome-title"), [APP_NAME])
        self.assertTrue(self.app.execute("return document.querySelector('.welcome-open-recent').disabled"),
                        "without a recent file, Open Recent cannot be pressed")
        self.wait_for_text("No recent file yet")
        self.app.wait_for("return document.activeElement?.getAttribute('aria-label') === arguments[0]", 20,
                          "Open an existing Markdown file")
        self.app.screenshot(artifact("welcome.png"))

        path = os.path.join(self.folder(), "tessmarch.md")
        self.answer_dialogs(path)
        self.press_control("Create a new Markdown file", ".welcome-screen")
        self.wait_for_document("My Board", "tessmarch.md")
        for column in ("To Do", "In Progress", "Done"):
            self.wait_for_text(column)
        on_disk = read_file(path)
        self.assertIn("\nfile_open: true\n", on_disk, "an open document is marked open in its file")
        self.assertEqual(without_marker(on_disk), NEW_DOCUMENT, "the new file holds the new-document template")

        # The writer quits; the next start offers the document again.
        self.assertEqual(self.app.invoke("automation.activate_menu_item", {"id": "app-quit"}), {"ok": None})
        self.harness.wait_for_program_end()
        self.assertIn("\nfile_open: false\n", read_file(path), "quitting releases the document")
        self.restart()
        self.app.wait_for(WELCOME_SHOWN)
        self.wait_for_text("tessmarch.md")
        self.app.wait_for("return document.activeElement?.getAttribute('aria-label') === arguments[0]", 20,
                          "Open recent file tessmarch.md")
        self.press_control("Show recent files", ".welcome-screen")
        self.app.wait_for_element(".recent-menu")
        self.assertEqual(self.visible_texts(".recent-menu .recent-menu-name"), ["tessmarch.md"])
        self.assertEqual(self.visible_texts(".recent-menu .recent-menu-path"), [path])
        self.press_control("Show recent files", ".welcome-screen")
        self.app.wait_for("return !document.querySelector('.recent-menu')")

        self.press_control("Open recent file tessmarch.md", ".welcome-screen")
        self.wait_for_document("My Board", "tessmarch.md")
        self.assertFalse(self.app.execute(f"return !!document.querySelector(\"{OPEN_ELSEWHERE}\")"),
                         "a document released at quit opens without the open-elsewhere question")
        self.assertIn("\nfile_open: true\n", read_file(path))


class OpeningAFile(WelcomeTestCase):
    def test_a_hand_written_file_shows_its_boards_and_cards(self):
        path = os.path.join(self.folder(), "story.md")
        write_file(path, STORY)
        self.choose_file(path)
        self.wait_for_document("Act One", "story.md")
        self.wait_for_text("A lighthouse keeper finds a letter")
        self.assertEqual(self.visible_texts(".side-panel .side-panel-board-name"), ["Act One", "Act Two"])
        for text in ("Ideas", "Drafts", "The storm arrives early", "Chapter one opens at dawn"):
            self.wait_for_text(text)
        self.assertNotIn("The letter was never sent", self.app.execute("return document.body.innerText"),
                         "only the active board is drawn")
        self.assertFalse(self.is_read_only())
        self.app.screenshot(artifact("document.png"))


class FileOpenElsewhere(WelcomeTestCase):
    def test_each_answer_does_what_it_says(self):
        path = os.path.join(self.folder(), "held.md")
        held = STORY.replace("---\nlanguage: en\n", "---\nfile_open: true\nlanguage: en\n", 1)
        write_file(path, held)

        # Cancel: nothing opens and nothing is written.
        self.choose_file(path)
        dialog = self.app.wait_for_element(OPEN_ELSEWHERE)
        self.assertIsNotNone(dialog)
        texts = self.app.execute(f"return document.querySelector(\"{OPEN_ELSEWHERE}\").innerText")
        for text in ("File May Be Open Elsewhere",
                     "This file appears to be open on another device or in another session. Opening it "
                     "simultaneously could cause sync conflicts.",
                     "If you are sure it is not open elsewhere, this may be a stale lock from a previous session "
                     "that did not close cleanly."):
            self.assertIn(text, " ".join(texts.split()))
        self.assertEqual(self.visible_texts(f"{OPEN_ELSEWHERE} button"), ["Cancel", "Open Read-Only", "Open Anyway"])
        self.press_control("Cancel", OPEN_ELSEWHERE)
        self.app.wait_for(f"return !document.querySelector(\"{OPEN_ELSEWHERE}\")")
        self.app.wait_for(WELCOME_SHOWN)
        self.assertEqual(self.app.title(), APP_NAME)
        self.assertEqual(read_file(path), held)

        # Open Read-Only: the document is shown, its file never changes.
        self.choose_file(path)
        self.app.wait_for_element(OPEN_ELSEWHERE)
        self.press_control("Open Read-Only", OPEN_ELSEWHERE)
        self.wait_for_document("Act One", "held.md")
        self.wait_for_text("A lighthouse keeper finds a letter")
        self.assertTrue(self.is_read_only(), "the document is marked read-only")
        self.go_home()
        self.assertEqual(read_file(path), held)

        # Open Anyway: the document opens for editing, still marked open in its file.
        self.choose_file(path)
        self.app.wait_for_element(OPEN_ELSEWHERE)
        self.press_control("Open Anyway", OPEN_ELSEWHERE)
        self.wait_for_document("Act One", "held.md")
        self.assertFalse(self.is_read_only(), "opened anyway, the document can be edited")
        self.assertIn("\nfile_open: true\n", read_file(path))
        # Going home releases it: the open marker is cleared.
        self.go_home()
        self.assertEqual(read_file(path), held.replace("file_open: true", "file_open: false"))

    def test_with_the_read_only_switch_on_it_opens_read_only_without_asking(self):
        path = os.path.join(self.folder(), "held.md")
        held = STORY.replace("---\nlanguage: en\n", "---\nfile_open: true\nlanguage: en\n", 1)
        write_file(path, held)
        self.press_control("Open Files as Read-Only", ".welcome-screen")
        self.app.wait_for("return document.querySelector('.welcome-read-only').getAttribute('aria-pressed') === 'true'")
        self.choose_file(path)
        self.wait_for_document("Act One", "held.md")
        self.assertFalse(self.app.execute(f"return !!document.querySelector(\"{OPEN_ELSEWHERE}\")"))
        self.assertTrue(self.is_read_only())
        self.go_home()
        self.assertEqual(read_file(path), held)


class LoadingProgress(WelcomeTestCase):
    def test_a_large_document_shows_the_overlay_and_one_character_less_does_not(self):
        for length, shown in ((1_500_000, True), (1_499_999, False)):
            with self.subTest(length=length):
                name = f"novel-{length}.md"
                path = os.path.join(self.folder(), name)
                write_file(path, document_of_length(length))
                self.assertTrue(self.app.execute(WATCH_FOR_OVERLAY), "no overlay before the load")
                self.choose_file(path)
                self.wait_for_document("Opening", name)
                self.wait_for_text("The first scene")
                seen = self.app.execute("return window.__e2eOverlay")
                self.assertEqual(seen["appeared"], shown)
                if shown:
                    self.assertTrue(any(name in t and "1.4 MB" in t for t in seen["texts"]),
                                    f"the overlay names the document and its size: {seen['texts']}")
                self.app.wait_for("return !document.querySelector('[data-testid=\"load-progress\"]')")
                self.go_home()


class Help(WelcomeTestCase):
    def test_f1_opens_help_and_its_search_finds_a_shortcut_by_name(self):
        path = os.path.join(self.folder(), "story.md")
        write_file(path, STORY)
        self.choose_file(path)
        self.wait_for_document("Act One", "story.md")

        self.app.press("f1")
        help_dialog = "[role='dialog'][aria-label='Help']"
        self.app.wait_for_element(help_dialog)
        self.app.wait_for("return document.activeElement?.getAttribute('aria-label') === 'Search help'")
        self.assertEqual(self.visible_texts(f"{help_dialog} [role='tab'][aria-selected='true']"), ["Shortcuts"])

        self.app.type_text("read view")
        self.app.wait_for(f"return document.querySelector(\"{help_dialog}\").innerText.includes('Search results')")
        first = self.app.execute(f"""
            const entry = document.querySelector("{help_dialog} [data-help-entry]");
            return entry && {{title: entry.querySelector('.help-entry-title').textContent,
                              keys: [...entry.querySelectorAll('kbd')].map((k) => k.textContent)}};
        """)
        self.assertEqual(first, {"title": "Toggle Read View", "keys": ["Ctrl+Shift+R"]})
        status = self.app.execute(f"return document.querySelector(\"{help_dialog} [role='status']\").textContent")
        self.assertRegex(status, r"^Found \d+ matching entr(y|ies) across \d+ topics?\.$")

        self.app.press("f1")
        self.app.wait_for(f"return !document.querySelector(\"{help_dialog}\")")
        self.app.press("f1")
        self.app.wait_for_element(help_dialog)
        self.app.wait_for("return document.activeElement?.getAttribute('aria-label') === 'Search help'")
        self.assertEqual(self.app.execute("return document.activeElement.value"), "",
                         "help opens afresh with an empty search")
        self.app.press("escape")
        self.app.wait_for(f"return !document.querySelector(\"{help_dialog}\")")


if __name__ == "__main__":
    unittest.main()

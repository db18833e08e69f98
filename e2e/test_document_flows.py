"""End-to-end tests of a document's life on disk, as a writer meets it in the real window: another
program changing the file under unsaved work, a backup that cannot be written, and a hand-edited
file whose text outside the boards must survive its first saves."""

import glob
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import wait_until  # noqa: E402
from workspace import (  # noqa: E402
    WorkspaceTestCase,
    read_file,
    script_dialogs,
    start_harness,
    write_file,
)

harness = None


def setUpModule():
    global harness
    harness = start_harness()
    WorkspaceTestCase.harness = harness


def tearDownModule():
    harness.stop()


# Whether the column named arguments[0] shows a card whose text holds arguments[1].
COLUMN_SHOWS = """
    const [name, text] = arguments;
    const column = [...document.querySelectorAll('[data-column-root]')]
        .find((c) => c.getAttribute('aria-label') === name);
    return !!column && [...column.querySelectorAll('[data-card-root]')].some((c) => c.innerText.includes(text));
"""

# Marks the card whose text holds arguments[0], so the driver can find it.
MARK_CARD = """
    const card = [...document.querySelectorAll('[data-card-root]')]
        .find((c) => c.innerText.includes(arguments[0]));
    if (!card) return false;
    document.querySelectorAll('[data-e2e-card]').forEach((c) => c.removeAttribute('data-e2e-card'));
    card.setAttribute('data-e2e-card', '');
    return true;
"""

SAVE_STATUS_IS = """
    const s = document.querySelector('header [role="status"]');
    return !!s && s.getAttribute('title') === arguments[0];
"""

EDITING = "const e = document.activeElement; return !!e && e.tagName === 'TEXTAREA'"
NOT_EDITING = "const e = document.activeElement; return !e || e.tagName !== 'TEXTAREA'"

# The visible text of the first element matching arguments[0], or null.
TEXT_OF = "const e = document.querySelector(arguments[0]); return e ? e.innerText : null"

BACKUP_PROMPT = '[role="alertdialog"][aria-labelledby="backup-failed-title"]'
CONFLICT_BANNER = ".header-banner-conflict"

NOTE = "Research notes kept above the first board: the lighthouse keeper is left-handed."
STRAY = "A reminder between the columns, outside any card."


def board_text(cards, *, front_matter=None, note=None, stray=None):
    """A hand-written document: one board with the columns Ideas, Done and Archive."""
    lines = []
    if front_matter is not None:
        lines += ["---", front_matter, "---", ""]
    if note:
        lines += [note, ""]
    lines += ["# Plot", "", "## Ideas", ""]
    lines += [f"* {c}" for c in cards]
    lines += [""]
    if stray:
        lines += [stray, ""]
    lines += ["## Done", "", "## Archive", ""]
    return "\n".join(lines) + "\n"


def write_file_of(path, text):
    write_file(path, text)
    return path


class DocumentFlowCase(WorkspaceTestCase):
    def setUp(self):
        super().setUp()
        self.folder = tempfile.mkdtemp(prefix="docs-", dir=harness.home)
        self.path = os.path.join(self.folder, "Novel.md")
        self.answers = []

    def answer_dialogs(self, *answers):
        """The answers of the next dialogs. The program reads the script's lines in order from its
        start, so the answers already given stay in front."""
        self.answers += answers
        script_dialogs(self.harness, *self.answers)

    def open_document(self, path, first_card):
        """Opens `path` through the welcome screen; answers once the window holds it open."""
        self.answer_dialogs(path)
        self.click_text("Open File")
        self.wait_for_title(os.path.basename(path))
        self.app.wait_for(MARK_CARD, 20, first_card)
        # The window marks the file open in its own text before the writer's first move.
        return self.wait_on_disk(path, lambda text: "file_open: true" in text, "the open marker in the file")

    def wait_on_disk(self, path, holds, what, timeout=20.0):
        def check():
            try:
                return holds(read_file(path))
            except OSError:
                return False

        wait_until(check, timeout, what)
        return read_file(path)

    def add_card(self, column, text):
        """Types a new card into the column's add-card editor and closes the editor."""
        self.app.click(self.app.find(f'[data-column-root][aria-label="{column}"] [data-add-target="bottom"]'))
        self.app.wait_for(EDITING)
        self.app.type_text(text)
        self.app.press("enter")
        self.app.press("escape")
        self.app.wait_for(COLUMN_SHOWS, 20, column, text)

    def start_editing(self, card_text):
        """Clicks the card and presses Enter, which opens its editor with the caret at the end."""
        self.app.wait_for(MARK_CARD, 20, card_text)
        self.app.click(self.app.find("[data-e2e-card]"))
        self.app.wait_for("return document.activeElement === document.querySelector('[data-e2e-card]')")
        self.app.press("enter")
        self.app.wait_for(EDITING)

    def wait_for_status(self, status, timeout=20.0):
        self.app.wait_for(SAVE_STATUS_IS, timeout, status)

    def backups(self):
        return sorted(glob.glob(os.path.join(self.folder, "_backup", "Novel-*.md")))


class ChangedByAnotherProgram(DocumentFlowCase):
    """The file changes on disk while the window holds work that is not saved yet."""

    def edit_then_change_on_disk(self):
        # Auto-save is off, so the new card stays the window's own until the writer saves.
        self.open_document(write_file_of(self.path, board_text(
            ["The storm breaks", "Mara finds the letter"], front_matter="auto_save: false")), "The storm breaks")
        self.add_card("Ideas", "The lighthouse goes dark")
        self.wait_for_status("Unsaved")
        theirs = read_file(self.path).replace("* The storm breaks", "* The storm breaks at dawn, says the laptop")
        write_file(self.path, theirs)
        self.app.wait_for("return !!document.querySelector(arguments[0])", 20, CONFLICT_BANNER)
        return theirs

    def test_the_writer_is_told_and_nothing_is_written(self):
        theirs = self.edit_then_change_on_disk()
        banner = self.app.execute(TEXT_OF, CONFLICT_BANNER)
        self.assertIn("The file changed on disk", banner)
        self.assertIn("Your changes are kept in this window. Choose how to continue.", banner)
        self.wait_for_status("Sync blocked")
        # A save the writer asks for now would overwrite the other program's text: it is held,
        # and so are further changes, which no save could take.
        self.app.press("ctrl+s")
        self.assertFalse(self.app.execute("return !!document.querySelector('[data-add-target]')"),
                         "cards can still be added while the file is in conflict")
        self.wait_for_status("Sync blocked")
        self.assertEqual(read_file(self.path), theirs, "the other program's text was overwritten")
        self.assertTrue(self.app.wait_for(COLUMN_SHOWS, 20, "Ideas", "The lighthouse goes dark"),
                        "the window lost its own edit")

    def test_save_as_copy_keeps_both_versions(self):
        theirs = self.edit_then_change_on_disk()
        copy = os.path.join(self.folder, "Novel-conflict-copy.md")
        self.answer_dialogs(copy)
        self.click_text("Save as copy", f"{CONFLICT_BANNER} button")
        self.wait_for_text("Saved your version as a copy and opened it")
        self.wait_for_title("Novel-conflict-copy.md")
        mine = self.wait_on_disk(copy, lambda t: "file_open: true" in t, "the copy opened for editing")
        self.assertIn("* The lighthouse goes dark", mine)
        self.assertIn("* The storm breaks\n", mine)
        self.assertNotIn("says the laptop", mine)
        # The original keeps the other program's text; only its open marker was let go.
        original = read_file(self.path)
        self.assertEqual(original, theirs.replace("file_open: true", "file_open: false"))
        self.assertNotIn("The lighthouse goes dark", original)
        self.app.wait_for("return !document.querySelector(arguments[0])", 20, CONFLICT_BANNER)

    def test_overwrite_keeps_the_other_program_text_in_a_backup(self):
        theirs = self.edit_then_change_on_disk()
        self.click_text("Overwrite original", f"{CONFLICT_BANNER} button")
        self.click_text("Overwrite original", '[role="alertdialog"] button, [role="dialog"] button')
        self.wait_for_text("Original file overwritten")
        self.wait_for_status("Saved")
        written = read_file(self.path)
        self.assertIn("* The lighthouse goes dark", written)
        self.assertNotIn("says the laptop", written)
        self.assertTrue(any(read_file(b) == theirs for b in self.backups()),
                        "no backup holds the text the other program wrote")

    def test_a_change_while_typing_in_a_card_waits_for_the_writer(self):
        # Auto-save on: only the open card editor holds the window's work.
        self.open_document(write_file_of(self.path, board_text(["The storm breaks", "Mara finds the letter"])),
                           "The storm breaks")
        self.start_editing("Mara finds the letter")
        self.app.type_text(" under the floorboards")
        theirs = read_file(self.path).replace("* The storm breaks", "* The storm breaks at dawn, says the laptop")
        write_file(self.path, theirs)
        self.app.wait_for("return !!document.querySelector(arguments[0])", 20, CONFLICT_BANNER)
        self.assertTrue(self.app.execute(EDITING), "the card editor was closed under the writer")
        # The writer finishes the card: the window keeps it, the file stays as the other side left it.
        self.app.press("enter")
        self.app.wait_for(NOT_EDITING)
        self.app.wait_for(COLUMN_SHOWS, 20, "Ideas", "Mara finds the letter under the floorboards")
        self.wait_for_status("Sync blocked")
        self.assertEqual(read_file(self.path), theirs, "the other program's text was overwritten")

        # Then keeps both: the copy holds the finished card, the original the other program's text.
        copy = os.path.join(self.folder, "Novel-conflict-copy.md")
        self.answer_dialogs(copy)
        self.click_text("Save as copy", f"{CONFLICT_BANNER} button")
        self.wait_for_text("Saved your version as a copy and opened it")
        mine = self.wait_on_disk(copy, lambda t: "file_open: true" in t, "the copy opened for editing")
        self.assertIn("* Mara finds the letter under the floorboards", mine)
        self.assertIn("says the laptop", read_file(self.path))


class BackupFailure(DocumentFlowCase):
    """A plain file named `_backup` stands where the backup folder belongs."""

    def setUp(self):
        super().setUp()
        write_file(os.path.join(self.folder, "_backup"), "not a folder\n")

    def test_the_prompt_shows_and_the_document_stays_untouched(self):
        before = self.open_document(write_file_of(self.path, board_text(["The storm breaks"])), "The storm breaks")
        self.add_card("Ideas", "The lighthouse goes dark")
        self.app.wait_for("return !!document.querySelector(arguments[0])", 20, BACKUP_PROMPT)
        prompt = self.app.execute(TEXT_OF, BACKUP_PROMPT)
        self.assertIn("Backup Failed", prompt)
        self.assertIn("The app could not create a backup before saving, so the original file was not overwritten.",
                      prompt)
        for button in ("Cancel", "Save a copy", "Save anyway"):
            self.assertIn(button, prompt)
        self.assertEqual(read_file(self.path), before, "the document was written without a backup")

        self.click_text("Cancel", f"{BACKUP_PROMPT} button")
        self.app.wait_for("return !document.querySelector(arguments[0])", 20, BACKUP_PROMPT)
        self.wait_for_status("Unsaved")
        self.assertEqual(read_file(self.path), before)
        self.assertEqual(read_file(os.path.join(self.folder, "_backup")), "not a folder\n")

    def test_save_a_copy_leaves_the_original_and_save_anyway_writes_it(self):
        before = self.open_document(write_file_of(self.path, board_text(["The storm breaks"])), "The storm breaks")
        self.add_card("Ideas", "The lighthouse goes dark")
        self.app.wait_for("return !!document.querySelector(arguments[0])", 20, BACKUP_PROMPT)

        copy = os.path.join(self.folder, "Novel-backup-failed.md")
        self.answer_dialogs(copy)
        self.click_text("Save a copy", f"{BACKUP_PROMPT} button")
        self.wait_for_text("Saved a separate copy. The original file was not overwritten.")
        self.assertIn("* The lighthouse goes dark", read_file(copy))
        self.assertEqual(read_file(self.path), before)

        # The next edit asks again; this time the writer overwrites without a backup.
        self.add_card("Ideas", "Keeper hides the key")
        self.app.wait_for("return !!document.querySelector(arguments[0])", 20, BACKUP_PROMPT)
        self.assertEqual(read_file(self.path), before)
        self.click_text("Save anyway", f"{BACKUP_PROMPT} button")
        self.wait_for_status("Saved")
        written = read_file(self.path)
        self.assertIn("* The lighthouse goes dark", written)
        self.assertIn("* Keeper hides the key", written)
        self.assertEqual(read_file(os.path.join(self.folder, "_backup")), "not a folder\n")


class TextOutsideTheBoards(DocumentFlowCase):
    """A hand-edited file holds lines that belong to no board, column or card."""

    def test_the_first_saves_keep_that_text_in_a_backup(self):
        original = board_text(["The storm breaks"], note=NOTE, stray=STRAY)
        opened = self.open_document(write_file_of(self.path, original), "The storm breaks")
        # Marking the file open changed only its front matter.
        self.assertIn(NOTE, opened)
        self.assertIn(STRAY, opened)

        # Two saves close together: the second must not replace the backup of the first.
        self.add_card("Ideas", "The lighthouse goes dark")
        self.wait_for_text("The saved file no longer has it; the backup made before the save keeps it.")
        self.add_card("Ideas", "Keeper hides the key")
        saved = self.wait_on_disk(self.path, lambda t: "* Keeper hides the key" in t, "the second card saved")
        self.wait_for_status("Saved")
        self.assertNotIn(NOTE, saved)

        kept = [read_file(b) for b in self.backups()]
        self.assertTrue(any(NOTE in b and STRAY in b and "* The storm breaks" in b for b in kept),
                        f"no backup keeps the text outside the boards: {kept}")


class SaveFromTheMenu(DocumentFlowCase):
    """The File menu's Save belongs to the window whose menu bar holds it."""

    def test_it_saves_that_windows_document_while_another_window_has_the_focus(self):
        self.open_document(write_file_of(self.path, board_text(["The storm breaks"], front_matter="auto_save: false")),
                           "The storm breaks")
        self.add_card("Ideas", "The keeper wakes")
        self.assertNotIn("The keeper wakes", read_file(self.path))

        other = "doc-e2e-focus"
        self.assertOk(self.app.invoke("window.create", {
            "label": other, "url": "index.html?doc=1", "title": other, "width": 600, "height": 600,
            "center": True, "resizable": True, "decorations": True, "alwaysOnTop": False,
            "acceptFirstMouse": True, "zoomHotkeysEnabled": False, "preventOverflow": True}), None)
        self.addCleanup(lambda: self.app.invoke("window.destroy", {"label": other}))
        self.assertOk(self.app.invoke("window.set_focus", {"label": other}), None)
        self.app.wait_for("return !document.hasFocus()")

        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-save"}), None)
        saved = self.wait_on_disk(self.path, lambda t: "* The keeper wakes" in t, "the menu's save in the file")
        self.assertIn("* The storm breaks", saved)


if __name__ == "__main__":
    unittest.main()

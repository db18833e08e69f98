"""End-to-end test of imports in the real window, as a writer brings outside text in from the
settings dialog: a Word file made by pandoc is previewed and appended as a new board, and rich
HTML put on the desktop clipboard by xclip arrives as a board with its table."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import wait_until  # noqa: E402
from workspace import (WorkspaceTestCase, answer_next_dialogs, artifact, read_file, script_dialogs,  # noqa: E402
                       start_harness, write_file)

harness = None


def setUpModule():
    global harness
    harness = start_harness()
    WorkspaceTestCase.harness = harness


def tearDownModule():
    harness.stop()


DIALOG = '[role="dialog"].settings-dialog'
PREVIEW = f'{DIALOG} section.import-preview'
DOCUMENT = "# Plot\n\n## Ideas\n\n* The keeper wakes\n\n## Archive\n"
REPORT = "# Field Report\n\nWritten in spring.\n\n## Gulls\n\n- counted at dawn\n- counted at dusk\n\n## Terns\n\nFewer than last year.\n"
CLIPPED = ("<meta charset='utf-8'><h1>Harbour Log</h1><h2>Boats</h2>"
           "<table><thead><tr><th>Boat</th><th>Crew</th></tr></thead><tbody><tr><td>Mary</td><td>4</td></tr></tbody></table>"
           "<p>Calm <b>all</b> day.</p>")
PREVIEW_FACT = f"""
    const facts = [...document.querySelectorAll('{PREVIEW} dl div')].map((d) => [d.querySelector('dt').textContent, d.querySelector('dd').textContent]);
    return Object.fromEntries(facts);
"""


class Imports(WorkspaceTestCase):
    def setUp(self):
        super().setUp()
        self.folder = tempfile.mkdtemp(prefix="imports-", dir=harness.home)
        self.path = os.path.join(self.folder, "Novel.md")
        write_file(self.path, DOCUMENT)
        script_dialogs(self.harness, self.path)
        self.click_text("Open File")
        self.wait_for_title("Novel.md")

    def open_import_settings(self):
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-settings"}), None)
        self.app.wait_for(f"return !!document.querySelector('{DIALOG}')")
        self.app.execute(f"document.querySelector('{DIALOG} [role=tab][data-category=\"import\"]').click()")
        self.app.wait_for(f"return document.querySelector('{DIALOG} [role=\"tabpanel\"]')?.dataset.category === 'import'")

    def append_and_save(self, board):
        self.click_text("Append to document", f"{PREVIEW} button")
        self.app.wait_for(f"return !document.querySelector('{PREVIEW}')")
        self.click_text("Cancel", f"{DIALOG} button")
        self.app.wait_for(f"return !document.querySelector('{DIALOG}')")
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-save"}), None)
        wait_until(lambda: f"# {board}" in read_file(self.path), 20, f"the board {board} on disk")
        return read_file(self.path)

    def offer_html(self, html):
        """Puts `html` on the clipboard through xclip, which serves it until it is stopped."""
        owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-t", "text/html", "-i"],
                                 stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=harness.env)
        owner.stdin.write(html.encode())
        owner.stdin.close()

        def stop():
            if owner.poll() is None:
                owner.terminate()
                owner.wait(10)
        self.addCleanup(stop)

        def served():
            read = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "text/html"], capture_output=True,
                                  env=harness.env, timeout=10)
            return read.returncode == 0 and read.stdout.decode() == html
        wait_until(served, 20, "xclip to serve the HTML")

    def test_a_word_file_is_previewed_and_appended_as_a_new_board(self):
        source = os.path.join(self.folder, "report.md")
        write_file(source, REPORT)
        docx = os.path.join(self.folder, "Report.docx")
        subprocess.run(["pandoc", "-f", "markdown", "-o", docx, source], check=True)

        self.open_import_settings()
        answer_next_dialogs(self.harness, docx)
        self.click_text("Import Markdown/Text", f"{DIALOG} button")
        self.app.wait_for(f"return !!document.querySelector('{PREVIEW}')", 30)
        facts = self.app.execute(PREVIEW_FACT)
        self.assertEqual(facts, {"Source": "Report.docx", "Format": "DOCX", "Boards": "1", "Columns": "4", "Cards": "4"})
        self.app.screenshot(artifact("import-preview.png"))
        saved = self.append_and_save("Field Report")
        for line in ("## Imported", "* Written in spring.", "## Gulls", "* counted at dawn", "* counted at dusk", "## Terns", "* Fewer than last year.", "* The keeper wakes"):
            self.assertIn(line, saved)

    def test_rich_html_from_the_clipboard_becomes_a_board_with_its_table(self):
        self.offer_html(CLIPPED)
        self.open_import_settings()
        self.click_text("Import from Clipboard", f"{DIALOG} button")
        self.app.wait_for(f"return !!document.querySelector('{PREVIEW}')", 30)
        facts = self.app.execute(PREVIEW_FACT)
        self.assertEqual((facts["Source"], facts["Format"], facts["Boards"]), ("Clipboard", "Markdown", "1"))
        saved = self.append_and_save("Harbour Log")
        self.assertIn("## Boats", saved)
        self.assertIn("| Boat | Crew |", saved)
        self.assertIn("Calm **all** day.", saved)


if __name__ == "__main__":
    unittest.main()

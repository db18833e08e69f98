"""End-to-end test of imports in the real window, as a writer brings outside text in from the
settings dialog: a Word file made by pandoc is previewed and appended as a new board, rich
HTML put on the desktop clipboard by xclip arrives as a board with its table, and a document
with a diagram and an asset image is exported as a Word file and imported back."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import wait_until  # noqa: E402
from workspace import (WorkspaceTestCase, answer_next_dialogs, artifact, read_file, script_dialogs,  # noqa: E402
                       start_harness, write_file)
from test_assets import png_bytes, write_bytes  # noqa: E402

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


class ImportFlows(WorkspaceTestCase):
    """Novel.md (with `document` as its text and `prepare` run first) open in the window, and the
    writer's moves in the settings dialog."""
    document = DOCUMENT

    def prepare(self):
        pass

    def setUp(self):
        super().setUp()
        self.folder = tempfile.mkdtemp(prefix="imports-", dir=harness.home)
        self.path = os.path.join(self.folder, "Novel.md")
        write_file(self.path, self.document)
        self.prepare()
        script_dialogs(self.harness, self.path)
        self.click_text("Open File")
        self.wait_for_title("Novel.md")

    def open_settings_category(self, category):
        if not self.app.execute(f"return !!document.querySelector('{DIALOG}')"):
            self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-settings"}), None)
            self.app.wait_for(f"return !!document.querySelector('{DIALOG}')")
        self.app.execute(f"document.querySelector('{DIALOG} [role=tab][data-category=\"' + arguments[0] + '\"]').click()",
                         category)
        self.app.wait_for(f"return document.querySelector('{DIALOG} [role=\"tabpanel\"]')?.dataset.category === arguments[0]",
                          20, category)

    def open_import_settings(self):
        self.open_settings_category("import")

    def append_and_save(self, board, on_disk=None):
        self.click_text("Append to document", f"{PREVIEW} button")
        self.app.wait_for(f"return !document.querySelector('{PREVIEW}')")
        self.click_text("Cancel", f"{DIALOG} button")
        self.app.wait_for(f"return !document.querySelector('{DIALOG}')")
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-save"}), None)
        marker = on_disk or f"# {board}"
        wait_until(lambda: marker in read_file(self.path), 20, f"the board {board} on disk")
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


class Imports(ImportFlows):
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


EXPORTED = """---
pdf_export:
  template_id: manuscript
---

# Plot

## Ideas

* # The lighthouse
  Light at **dusk**.
  ```mermaid
  graph TD
    Keeper --> Lamp
  ```
  ![[./quay.png|64x32]]

## Archive
"""
PICTURES = """
import docx, json, sys
document = docx.Document(sys.argv[1])
print(json.dumps({
    "pictures": len(document.inline_shapes),
    "paragraphs": [p.text for p in document.paragraphs if p.text],
    "styles": [p._p.style for p in document.paragraphs if p.text],
    "headingFont": document.styles.get_by_id("Heading1", 1).font.name,
}))
"""


class WordExport(ImportFlows):
    document = EXPORTED

    def prepare(self):
        # The asset folder exists before the document is opened, so opening grants it.
        write_bytes(os.path.join(self.folder, "assets", "doc-novel", "quay.png"), png_bytes(64, 32, (20, 90, 160)))

    def test_a_document_with_a_diagram_and_an_image_exports_to_word_and_imports_back(self):
        exported = os.path.join(self.folder, "out", "Lighthouse.docx")
        os.makedirs(os.path.dirname(exported))
        self.open_settings_category("export")
        answer_next_dialogs(self.harness, exported)
        self.click_text("Export as DOCX", f"{DIALOG} button")
        self.wait_for_text("Exported to Lighthouse.docx", 60)
        self.app.screenshot(artifact("docx-export-settings.png"))

        read = subprocess.run(["/usr/bin/python3", "-c", PICTURES, exported], capture_output=True, text=True)
        self.assertEqual(read.returncode, 0, read.stderr)
        facts = json.loads(read.stdout)
        self.assertEqual(facts["pictures"], 2, facts)
        # The PDF template chosen in the document styles the Word file.
        self.assertEqual(facts["headingFont"], "Courier New")
        for text, style in (("Novel", "Title"), ("Plot", "Heading1"), ("Ideas", "Heading2"), ("The lighthouse", "Heading3"),
                            ("Light at dusk.", None)):
            self.assertIn(text, facts["paragraphs"])
            self.assertEqual(facts["styles"][facts["paragraphs"].index(text)], style)

        self.open_import_settings()
        answer_next_dialogs(self.harness, exported)
        self.click_text("Import Markdown/Text", f"{DIALOG} button")
        self.app.wait_for(f"return !!document.querySelector('{PREVIEW}')", 30)
        facts = self.app.execute(PREVIEW_FACT)
        self.assertEqual((facts["Source"], facts["Format"], facts["Boards"]), ("Lighthouse.docx", "DOCX", "2"))
        self.app.screenshot(artifact("docx-export-import-preview.png"))
        # The title and date arrive as a board of their own; the taken board name gets a free one.
        saved = self.append_and_save("Plot(1)")
        imported = saved.split("# Plot(1)", 1)[1]
        for line in ("## Ideas", "* The lighthouse", "* Light at **dusk**."):
            self.assertIn(line, imported)


if __name__ == "__main__":
    unittest.main()

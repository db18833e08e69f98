"""End-to-end tests of the export files and of the clipboard an import reads: the
real window's bridge writes a Word file, a Markdown file and an HTML bundle, and
reads what xclip put on the desktop clipboard."""

import os
import subprocess
import sys
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import Harness, wait_until  # noqa: E402
from workspace import ProgramTestCase  # noqa: E402

harness = None


def setUpModule():
    global harness
    harness = Harness(os.environ["TESSMARCH_BIN"])
    harness.start()
    ExportTestCase.harness = harness


def tearDownModule():
    harness.stop()


RECORD = {
    "title": "Road Book",
    "pageSize": "letter",
    "boards": [{"name": "Act One", "columns": [{"name": "Opening", "cards": [{"blocks": [
        {"type": "paragraph", "runs": [{"text": "The first line of the story."}]},
        {"type": "image", "path": "/nowhere/missing.png", "alt": "Map"},
    ]}]}]}],
}


class ExportTestCase(ProgramTestCase):
    def setUp(self):
        super().setUp()
        self.out = os.path.join(harness.home, "exports")
        os.makedirs(self.out, exist_ok=True)


class ExportFiles(ExportTestCase):
    def test_the_window_writes_a_word_file_a_markdown_file_and_an_html_bundle(self):
        book = os.path.join(self.out, "book.docx")
        self.assertOk(self.app.invoke("write_docx_export", {"path": book, "document": RECORD}), None)
        with zipfile.ZipFile(book) as package:
            self.assertIsNone(package.testzip())
            document = package.read("word/document.xml").decode()
        self.assertIn("The first line of the story.", document)
        self.assertIn("[Image: Map]", document)
        self.assertRefused(self.app.invoke("write_docx_export", {"path": os.path.join(self.out, "book.doc"),
                                                                 "document": RECORD}),
                           "DOCX export path must end in .docx")

        story = os.path.join(self.out, "story.md")
        self.assertOk(self.app.invoke("write_text_export", {"path": story, "content": "# Act One\n"}), None)
        with open(story, encoding="utf-8") as f:
            self.assertEqual(f.read(), "# Act One\n")

        page = os.path.join(self.out, "report.HTML")
        self.assertOk(self.app.invoke("write_html_export_bundle",
                                      {"path": page, "html": '<link href="report.css">', "css": "body{}"}), None)
        with open(os.path.join(self.out, "report.css"), encoding="utf-8") as f:
            self.assertEqual(f.read(), "body{}")
        self.assertRefused(self.app.invoke("write_html_export_bundle",
                                           {"path": os.path.join(self.out, "report.htm"), "html": "", "css": ""}),
                           "HTML export path must end in .html")


class ClipboardImport(ExportTestCase):
    def offer(self, target, data):
        """Puts `data` on the clipboard as `target` through xclip, which serves it until it is stopped."""
        owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-t", target, "-i"],
                                 stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 env=harness.env)
        owner.stdin.write(data.encode())
        owner.stdin.close()
        self.addCleanup(self.stop_owner, owner)

        def served():
            read = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", target], capture_output=True,
                                  env=harness.env, timeout=10)
            return read.returncode == 0 and read.stdout.decode() == data
        wait_until(served, 20, f"xclip to serve {target}")
        return owner

    @staticmethod
    def stop_owner(owner):
        if owner.poll() is None:
            owner.terminate()
            owner.wait(10)

    def test_rich_html_and_blank_text_are_read_back(self):
        html = "<meta charset='utf-8'><p><b>Kapitel</b> \u00e4</p>"
        first = self.offer("text/html", html)
        self.assertOk(self.app.invoke("read_clipboard_import_content"), {"plainText": None, "html": html})
        self.stop_owner(first)
        self.offer("UTF8_STRING", "   ")
        self.assertOk(self.app.invoke("read_clipboard_import_content"), {"plainText": None, "html": None})


if __name__ == "__main__":
    unittest.main()

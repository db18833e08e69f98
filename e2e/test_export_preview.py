"""End-to-end tests of the exports a writer starts in the real window: the header's quick
export saves Markdown and plain text, and the PDF export's paged preview (Paged.js inside
WebKitGTK, with running headers, page counters, footnotes and a page per board) is saved as
a PDF and printed through the print dialog, both checked with poppler's tools."""

import os
import re
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import wait_until  # noqa: E402
from workspace import WorkspaceTestCase, answer_next_dialogs, artifact, read_file, start_harness, write_file  # noqa: E402

harness = None

DOCUMENT = """---
pdf_export:
  header:
    left: boardTitle
    center: none
    right: none
  footer:
    left: none
    center: pageNumber
    right: none
  page_number_style: xOfY
---

# Harbour

## Scenes

* The boat leaves at dawn.[^a]

  [^a]: Seen from the lighthouse.
* Second

## Archive

# Market

## Stalls

* Fish and bread.[^b]

  [^b]: Sold before noon.

## Archive

# Ending

## Home

* Home again.[^c]

  [^c]: After the storm.

## Archive
"""

# What the builders make of the first board with the default read options.
BOARD_MARKDOWN = "# Harbour\n## Scenes\nThe boat leaves at dawn.[^a]\n\n[^a]: Seen from the lighthouse.\n---\nSecond\n"
BOARD_TEXT = "Harbour\n\nScenes\n\nThe boat leaves at dawn.[a]\n\nSeen from the lighthouse.\n\n────────\n\nSecond\n"

DIALOG = '[role="dialog"].settings-dialog'
PAGES_SHOWN = """
    const status = document.querySelector('.export-preview-subline');
    const pages = document.querySelectorAll('.pagedjs_page').length;
    return status && / pages?/.test(status.textContent) ? pages : null;
"""


def setUpModule():
    global harness
    harness = start_harness()
    ExportFlows.harness = harness


def tearDownModule():
    harness.stop()


def pdf_info(path):
    out = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True, timeout=60).stdout
    return dict(line.split(":", 1) for line in out.splitlines() if ":" in line)


def page_text(path, page):
    return subprocess.run(["pdftotext", "-layout", "-f", str(page), "-l", str(page), path, "-"], capture_output=True,
                          text=True, check=True, timeout=60).stdout


def wait_for_whole_file(path, timeout=60):
    """A file that exists and has stopped growing."""
    sizes = []

    def settled():
        if not os.path.exists(path):
            return False
        sizes.append(os.path.getsize(path))
        return len(sizes) >= 3 and sizes[-1] > 0 and sizes[-1] == sizes[-2] == sizes[-3]

    def poll():
        time.sleep(0.2)
        return settled()
    wait_until(poll, timeout, f"{path} to be written")


class ExportFlows(WorkspaceTestCase):
    def setUp(self):
        super().setUp()
        self.folder = os.path.join(harness.home, f"exports-{self.id().rsplit('.', 1)[-1]}")
        self.path = os.path.join(self.folder, "Voyage.md")
        write_file(self.path, DOCUMENT)
        self.open_file(self.path)
        self.wait_for_title("Voyage.md")
        self.app.wait_for("return !!document.querySelector('button[aria-label=\"Export & copy\"]')", 30)

    def test_quick_export_saves_markdown_and_plain_text_as_the_builders_make_them(self):
        markdown = os.path.join(self.folder, "out", "harbour.md")
        os.makedirs(os.path.dirname(markdown), exist_ok=True)
        answer_next_dialogs(self.harness, markdown)
        self.app.click(self.app.find('button[aria-label="Export & copy"]'))
        self.wait_for_text("Exported to harbour.md")
        self.assertEqual(read_file(markdown), BOARD_MARKDOWN)

        text = os.path.join(self.folder, "out", "harbour.txt")
        answer_next_dialogs(self.harness, text)
        self.app.execute("document.querySelector('button[aria-label=\"Export & copy\"]')"
                         ".dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true }))")
        self.click_text("Save as plain text", "[role^=menuitem]")
        self.wait_for_text("Exported to harbour.txt")
        self.assertEqual(read_file(text), BOARD_TEXT)
        # The choice is remembered: the button now saves plain text again.
        self.assertEqual(self.app.execute("return localStorage.getItem('kanban_board_quick_export_mode')"), "file-text")

    def open_preview(self):
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-settings"}), None)
        self.app.wait_for(f"return !!document.querySelector('{DIALOG}')")
        self.app.execute(f"document.querySelector('{DIALOG} [role=tab][data-category=\"export\"]').click()")
        main = self.app.window_handle()
        self.click_text("Export as PDF", f"{DIALOG} button")
        preview = self.app.wait_for_new_window(main, 30)
        self.app.switch_to(preview)
        self.addCleanup(self.app.switch_to, main)
        pages = self.app.wait_for(PAGES_SHOWN, 90)
        self.assertFalse(self.app.execute("return document.body.innerText.includes('Exported to')"))
        return pages

    def test_the_preview_saves_and_prints_the_pages_it_shows(self):
        pages = self.open_preview()
        # One page per board at least; each page of the preview becomes one sheet.
        self.assertGreaterEqual(pages, 3)
        self.app.screenshot(artifact("export-preview.png"))

        saved = os.path.join(self.folder, "Voyage.pdf")
        write_file(saved, "%PDF-old")
        answer_next_dialogs(self.harness, saved)
        self.click_text("Save PDF")
        self.wait_for_text("Saved Voyage.pdf", 90)
        shutil.copy(saved, artifact("export-preview.pdf"))
        info = pdf_info(saved)
        # A4 is 595.28 x 841.89 pts; WebKitGTK's PDF writer (Skia) rounds the page box to whole points.
        size = re.fullmatch(r"([\d.]+) x ([\d.]+) pts \(A4\)", info["Page size"].strip())
        self.assertIsNotNone(size, info["Page size"])
        self.assertAlmostEqual(float(size.group(1)), 595.28, delta=0.5)
        self.assertAlmostEqual(float(size.group(2)), 841.89, delta=0.5)
        self.assertEqual(int(info["Pages"]), pages)

        texts = [page_text(saved, n) for n in range(1, pages + 1)]
        # pdftotext lays "1 / 3" out as it is drawn, without the blanks.
        self.assertRegex(texts[0], rf"\b1\s*/\s*{pages}\b")
        self.assertRegex(texts[-1], rf"\b{pages}\s*/\s*{pages}\b")
        for board, column, note in (("Harbour", "Scenes", "Seen from the lighthouse."), ("Market", "Stalls", "Sold before noon."),
                                    ("Ending", "Home", "After the storm.")):
            with self.subTest(board=board):
                on = [i for i, t in enumerate(texts) if note in t]
                self.assertEqual(len(on), 1, f"{note!r} on pages {on}")
                page = texts[on[0]]
                self.assertIn(board, page)
                # The running header names the title set last on the page: here the column's.
                self.assertEqual(page.strip().splitlines()[0].strip(), column)
                # The footnote sits below the text that refers to it, at the foot of the page.
                self.assertGreater(page.index(note), page.index(board))

        printed = os.path.join(self.folder, "printed.pdf")
        answer_next_dialogs(self.harness, printed)
        self.click_text("Print...")
        wait_for_whole_file(printed)
        self.assertEqual(int(pdf_info(printed)["Pages"]), pages)
        self.assertIn("After the storm.", page_text(printed, pages))


if __name__ == "__main__":
    unittest.main()

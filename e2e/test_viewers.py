"""End-to-end tests of the viewer windows in the real program: a card's Mermaid diagram opened
in its own window, zoomed from the keyboard, copied, and saved as SVG, PNG and PDF through the
save dialog; a card's three-page PDF paged and zoomed in its window."""

import math
import os
import re
import struct
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import workspace  # noqa: E402
from workspace import CLICK_TEXT, SHOWN, artifact, open_window_by, write_file  # noqa: E402

harness = None
app = None
pdf_path = None

DOCUMENT = """---
card_view_options:
  mermaid_display: embed
boards:
  Drafts:
    archive_column: Archive
---

# Drafts

## Diagrams

* ```mermaid
  graph TD
    Harbour --> Lighthouse
  ```

## Papers

* Chart ![[three.pdf]]
"""

# A three-page text document, made into a PDF by LibreOffice at test time.
THREE_PAGES = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:style style:name="Break" style:family="paragraph"><style:paragraph-properties fo:break-before="page"/></style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:p>Harbour lights on page one</text:p>
  <text:p text:style-name="Break">Lighthouse keeper on page two</text:p>
  <text:p text:style-name="Break">Quay at dawn on page three</text:p>
 </office:text></office:body>
</office:document>
"""


def make_pdf(folder):
    """The three-page PDF in `folder`, converted by LibreOffice with a profile of its own."""
    os.makedirs(folder, exist_ok=True)
    source = os.path.join(folder, "three.fodt")
    write_file(source, THREE_PAGES)
    profile = os.path.join(harness.home, "lo-profile")
    subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to", "pdf",
                    "--outdir", folder, source], check=True, capture_output=True, timeout=300)
    os.remove(source)
    return os.path.join(folder, "three.pdf")

# The percentage once the view has applied a scale and the toolbar shows that scale.
SHOWN_SCALE = """
    const svg = document.querySelector('.svg-interactive svg');
    const zoom = document.querySelector('.mermaid-viewer__zoom');
    const m = svg && /scale\\(([\\d.]+)\\)/.exec(svg.style.transform);
    if (!m || !zoom) return null;
    const percent = Math.round(parseFloat(m[1]) * 100);
    return zoom.textContent === `${percent}%` && percent !== arguments[0] ? percent : null;
"""


def setUpModule():
    global harness, app
    harness = workspace.start_harness()
    path = os.path.join(harness.home, "novel", "story.md")
    write_file(path, DOCUMENT)
    global pdf_path
    pdf_path = make_pdf(os.path.join(harness.home, "novel", "assets", "doc-story", "boards", "board-drafts"))
    workspace.script_dialogs(harness)
    app = harness.launch()
    try:
        app.wait_for(SHOWN)
        workspace.script_dialogs(harness, path)
        app.wait_for(CLICK_TEXT, 20, "button", "Open File")
        app.wait_for("return document.title.includes('story.md')", 20)
        app.wait_for("return !!document.querySelector('.kanban-mermaid-svg svg')", 60)
    except BaseException:
        tearDownModule()
        raise


def tearDownModule():
    if app is not None:
        app.delete()
        harness.wait_for_program_end()
    harness.stop()


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    return struct.unpack(">II", data[16:24])


def png_pixels_for(width, height):
    scale = min(2, 8192 / width, 8192 / height, math.sqrt(16_000_000 / (width * height)))
    return max(1, math.floor(width * scale)), max(1, math.floor(height * scale))


class ViewerWindowTest(unittest.TestCase):
    def open_window(self, css):
        """Clicks the card's element matching `css` and switches to the window it opens."""
        main = app.window_handle()
        app.switch_to(open_window_by(app, lambda: app.click(app.wait_for_element(css, 30)), retry_after=10))
        self.addCleanup(app.switch_to, main)

class PdfWindowTest(ViewerWindowTest):
    def test_a_pdf_opens_in_its_window_pages_and_zooms(self):
        self.open_window(".kanban-pdf-chip:not([disabled])")
        app.wait_for("return document.body.innerText.includes('Page 1 of 3')", 60)
        app.wait_for(CLICK_TEXT, 20, "button", "Next")
        app.wait_for("return document.body.innerText.includes('Page 2 of 3')", 20)
        expected = " ".join(subprocess.run(["pdftotext", "-f", "2", "-l", "2", pdf_path, "-"], capture_output=True,
                                           text=True, check=True).stdout.split())
        shown = app.wait_for("""
            const layer = document.querySelector('.pdf-page-view[data-page-state="shown"] .textLayer');
            const text = layer ? layer.textContent.replace(/\\s+/g, ' ').trim() : '';
            return text === arguments[0] ? text : null;
        """, 60, expected)
        self.assertEqual(shown, "Lighthouse keeper on page two")
        for _ in range(5):
            app.wait_for(CLICK_TEXT, 20, "button", "Zoom Out")
        app.wait_for("return document.querySelector('.pdf-viewer__zoom').textContent === '50%'", 20)
        app.wait_for("return !!document.querySelector('.pdf-page-view[data-page-state=\"shown\"]')", 60)
        app.screenshot(artifact("pdf-window.png"))


class DiagramWindowTest(ViewerWindowTest):
    def copy_code(self):
        """Copies the diagram from the toolbar and answers what the clipboard holds."""
        app.wait_for(CLICK_TEXT, 20, "button", "Copy")
        app.wait_for("return [...document.querySelectorAll('button')].some((b) => b.textContent === 'Copied')", 20)
        return app.invoke("clipboard.read_text")

    def save_as(self, format_name, target):
        """Saves through the Export menu, the save dialog answering `target`, and waits for its status."""
        workspace.answer_next_dialogs(harness, target)
        app.wait_for(CLICK_TEXT, 20, "button", "Export")
        app.wait_for(CLICK_TEXT, 20, "[role=menuitem]", format_name)
        status = app.wait_for("""
            const s = document.querySelector('.mermaid-viewer__status');
            const text = s ? s.textContent : '';
            return text.endsWith(' ' + arguments[0]) || text.startsWith('Could not') ? text : null;
        """, 30, os.path.basename(target))
        self.assertEqual(status, f"Saved {os.path.basename(target)}")

    def test_a_diagram_opens_in_its_window_zooms_copies_and_saves_as_svg_png_and_pdf(self):
        self.open_window(".kanban-mermaid")
        app.wait_for("return !!document.querySelector('.mermaid-viewer .svg-interactive svg')", 60)
        self.assertIn("Lighthouse", app.execute("return document.querySelector('.svg-interactive svg').textContent"))
        # Fit sets the transform at once; the automatic fit, whenever it comes, gives the same.
        app.wait_for(CLICK_TEXT, 20, "button", "Fit")
        fitted = app.wait_for(SHOWN_SCALE, 20, -1)
        view = app.find(".svg-interactive")
        app.click(view)
        app.send_keys(view, "-")
        zoomed = app.wait_for(SHOWN_SCALE, 20, fitted)
        self.assertAlmostEqual(zoomed, fitted - 10, delta=1)
        app.screenshot(artifact("diagram-window.png"))

        self.assertEqual(self.copy_code(), {"ok": "```mermaid\ngraph TD\n  Harbour --> Lighthouse\n```"})

        folder = os.path.join(harness.home, "exports")
        os.makedirs(folder, exist_ok=True)
        self.save_as("SVG", os.path.join(folder, "harbour.svg"))
        with open(os.path.join(folder, "harbour.svg"), encoding="utf-8") as saved:
            text = saved.read()
        self.assertTrue(text.startswith("<svg"), text[:80])
        self.assertIn("Lighthouse", text)
        self.assertNotIn("<script", text)
        root = re.match(r"<svg[^>]*>", text).group(0)
        width = float(re.search(r' width="([\d.]+)"', root).group(1))
        height = float(re.search(r' height="([\d.]+)"', root).group(1))

        self.save_as("PNG", os.path.join(folder, "harbour.png"))
        with open(os.path.join(folder, "harbour.png"), "rb") as saved:
            self.assertEqual(png_size(saved.read()), png_pixels_for(width, height))

        self.save_as("PDF", os.path.join(folder, "harbour.pdf"))
        info = subprocess.run(["pdfinfo", os.path.join(folder, "harbour.pdf")], capture_output=True, text=True,
                              check=True).stdout
        self.assertRegex(info, r"(?m)^Pages:\s+1$")
        page = re.search(r"(?m)^Page size:\s+([\d.]+) x ([\d.]+) pts", info)
        k = min(0.75, 14400 / width, 14400 / height)
        self.assertAlmostEqual(float(page.group(1)), width * k, delta=0.5)
        self.assertAlmostEqual(float(page.group(2)), height * k, delta=0.5)


if __name__ == "__main__":
    unittest.main()

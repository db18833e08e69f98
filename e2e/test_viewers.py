"""End-to-end tests of the diagram viewer in the real program: a card's Mermaid diagram opened
in its own window, zoomed from the keyboard, copied, and saved as SVG, PNG and PDF through the
save dialog."""

import math
import os
import re
import struct
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import workspace  # noqa: E402
from workspace import CLICK_TEXT, SHOWN, artifact, write_file  # noqa: E402

harness = None
app = None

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
"""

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


class DiagramWindowTest(unittest.TestCase):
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
        main = app.window_handle()
        app.click(app.find(".kanban-mermaid"))
        viewer = app.wait_for_new_window(main, 30)
        app.switch_to(viewer)
        try:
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
        finally:
            app.switch_to(main)


if __name__ == "__main__":
    unittest.main()

"""End-to-end tests of the diagram viewer in the real program: a card's Mermaid diagram opened
in its own window, zoomed from the keyboard and saved as SVG through the save dialog."""

import os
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


class DiagramWindowTest(unittest.TestCase):
    def test_a_diagram_opens_in_its_window_zooms_from_the_keyboard_and_saves_as_svg(self):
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

            target = os.path.join(harness.home, "exports", "harbour.svg")
            os.makedirs(os.path.dirname(target), exist_ok=True)
            workspace.answer_next_dialogs(harness, target)
            app.wait_for(CLICK_TEXT, 20, "button", "Export")
            app.wait_for(CLICK_TEXT, 20, "[role=menuitem]", "SVG")
            status = app.wait_for(
                "const s = document.querySelector('.mermaid-viewer__status'); return s ? s.textContent : null;", 30)
            self.assertEqual(status, "Saved harbour.svg")
            with open(target, encoding="utf-8") as saved:
                text = saved.read()
            self.assertTrue(text.startswith("<svg"), text[:80])
            self.assertIn("Lighthouse", text)
            self.assertNotIn("<script", text)
        finally:
            app.switch_to(main)


if __name__ == "__main__":
    unittest.main()

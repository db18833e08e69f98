"""End-to-end test of the viewer windows kept in a session, in the real program: a card's plot
opens in its window with its curve drawn; with a diagram and a PDF window beside it the Session
button saves all three, and after Quit and a restart opening the session brings every viewer back
with what it showed."""

import json
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import wait_until  # noqa: E402
from webdriver import ELEMENT  # noqa: E402
from workspace import (WorkspaceTestCase, answer_next_dialogs, artifact, open_window_by, read_file,  # noqa: E402
                       start_exit_recording_harness, write_file)

RECORD_EXIT_STATUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib", "record_exit_status")
harness = None

DOCUMENT = """---
card_view_options:
  mermaid_display: embed
boards:
  Drafts:
    archive_column: Archive
---

# Drafts

## Figures

* ```mermaid
  graph TD
    Harbour --> Lighthouse
  ```
* ```plot
  y = sin(x)
  ```
* Chart ![[tide.pdf]]
"""

BOARD_SHOWN = "return !!document.querySelector('.workspace-window [data-board-column]')"
FIND_BUTTON = """
    const [name, scope] = arguments;
    return [...document.querySelectorAll(`${scope || ''} button`)].find((b) => b.offsetParent !== null && !b.disabled &&
        (b.getAttribute('aria-label') === name || b.textContent.trim() === name)) || null;
"""
# A drawn curve: a path of the plot layer with a real outline, not just the axes.
PLOT_CURVE = """
    const paths = [...document.querySelectorAll('.plot-renderer .MafsView svg path')];
    return paths.some((p) => (p.getAttribute('d') || '').length > 200);
"""
DIAGRAM_SHOWN = """
    const svg = document.querySelector('.mermaid-viewer .svg-interactive svg');
    return !!svg && svg.textContent.includes('Lighthouse');
"""
PDF_SHOWN = "return document.body.innerText.includes('Page 1 of 1')"
SHOWN_BY_KIND = {"plot": PLOT_CURVE, "mermaid": DIAGRAM_SHOWN, "pdf": PDF_SHOWN}


def one_page_pdf(text):
    """A one-page PDF with `text` on it, its cross-reference table counted out by hand."""
    stream = f"BT /F1 24 Tf 72 720 Td ({text}) Tj ET".encode()
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        b"<< /Length " + str(len(stream)).encode() + b" >>\nstream\n" + stream + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += f"{number} 0 obj\n".encode() + body + b"\nendobj\n"
    xref = len(out)
    out += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode()
    for offset in offsets:
        out += f"{offset:010d} 00000 n \n".encode()
    out += f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()
    return bytes(out)


def setUpModule():
    global harness
    harness = start_exit_recording_harness(os.environ["TESSMARCH_BIN"])
    WorkspaceTestCase.harness = harness


def tearDownModule():
    harness.stop()


class ViewerSessions(WorkspaceTestCase):
    binary = RECORD_EXIT_STATUS

    def setUp(self):
        self.folder = os.path.join(harness.home, "writing")
        self.path = os.path.join(self.folder, "tides.md")
        write_file(self.path, DOCUMENT)
        board_folder = os.path.join(self.folder, "assets", "doc-tides", "boards", "board-drafts")
        os.makedirs(board_folder, exist_ok=True)
        with open(os.path.join(board_folder, "tide.pdf"), "wb") as f:
            f.write(one_page_pdf("High water at noon"))
        self.session_path = os.path.join(self.folder, "tides.session.json")
        super().setUp()

    def press(self, name, scope="", timeout=30):
        self.app.click(self.app.wait_for(FIND_BUTTON, timeout, name, scope)[ELEMENT])

    def open_viewer(self, css):
        """Clicks the card's element matching `css` in the document window and answers the window it opened."""
        main = self.app.window_handle()
        fresh = open_window_by(self.app, lambda: self.app.click(self.app.wait_for_element(css, 30)), retry_after=10)
        self.app.switch_to(fresh)
        return main, fresh

    def viewers_by_kind(self, count):
        """The handle of each viewer window by what it shows, once `count` of them show it."""
        deadline = time.monotonic() + 90
        while True:
            found = {}
            for handle in self.app.window_handles():
                self.app.switch_to(handle)
                for kind, probe in SHOWN_BY_KIND.items():
                    if self.app.execute(probe):
                        found[kind] = handle
            if len(found) == count:
                return found
            self.assertLess(time.monotonic(), deadline, f"viewer windows shown: {sorted(found)}")
            time.sleep(0.3)

    def test_three_viewer_windows_come_back_from_their_session(self):
        answer_next_dialogs(harness, self.path)
        self.press("Open an existing Markdown file")
        self.app.wait_for(BOARD_SHOWN, 30)

        # The diagram above the plot's chip grows once drawn; a click before then can land on it.
        self.app.wait_for("return !!document.querySelector('.kanban-mermaid svg')", 60)
        main, plot = self.open_viewer(".kanban-diagram-chip")
        self.app.wait_for(PLOT_CURVE, 60)
        self.assertEqual(self.app.title(), "Plot Preview")
        self.app.screenshot(artifact("plot-window.png"))
        self.app.switch_to(main)
        self.open_viewer(".kanban-mermaid")
        self.app.wait_for(DIAGRAM_SHOWN, 60)
        self.app.switch_to(main)
        self.open_viewer(".kanban-pdf-chip:not([disabled])")
        self.app.wait_for(PDF_SHOWN, 60)
        self.app.switch_to(main)

        # "Save Workspace…" keeps the viewer windows with the documents.
        answer_next_dialogs(harness, self.session_path)
        self.app.press("ctrl+shift+p")
        self.app.wait_for("return document.activeElement?.closest('[data-command-palette]') !== null", 30)
        self.app.type_text("save workspace")
        self.app.wait_for("return document.querySelector('[data-command-palette] [cmdk-item][data-selected=\"true\"]')"
                          "?.dataset.commandId === arguments[0]", 30, "session.saveWorkspaceWithDialog")
        self.app.press("enter")
        name_field = self.app.wait_for("return document.querySelector(\".session-save-dialog input[name='session-file-name']\")", 20)[ELEMENT]
        self.app.execute("arguments[0].select()", {ELEMENT: name_field})
        self.app.send_keys(name_field, "tides")
        self.press("Save", ".session-save-dialog")
        wait_until(lambda: os.path.exists(self.session_path), 30, "the session file")
        saved = json.loads(read_file(self.session_path))
        assets = {asset["kind"]: asset for asset in saved.get("assets", [])}
        self.assertEqual(sorted(assets), ["mermaid", "pdf", "plot"])
        self.assertEqual(assets["plot"]["payload"]["code"], "y = sin(x)")

        self.quit_and_wait()
        self.start_program()
        answer_next_dialogs(harness, self.session_path)
        self.press("Open an existing Markdown file")
        windows = self.viewers_by_kind(3)
        for kind, handle in windows.items():
            self.app.switch_to(handle)
            self.app.screenshot(artifact(f"session-viewer-{kind}.png"))
        self.app.switch_to(windows["plot"])
        self.assertEqual(self.app.title(), "Plot Preview")


if __name__ == "__main__":
    unittest.main()

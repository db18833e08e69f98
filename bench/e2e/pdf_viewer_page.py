"""The PDF viewer showing page 400 of a generated 500-page, 50 MB PDF, in the real program
under Xvfb, against pdfjs-dist opening the same bytes from memory (Node, the canvas pdfjs-dist
brings along) and drawing the same page at the same width.

Measures, in one run:
  - the viewer: from the card's PDF chip clicked to page 1 drawn in the PDF window, the file
    read through the asset protocol's byte ranges; then from "Next" pressed 399 times in one
    go to page 400 drawn with its text layer (the viewer has no page field, so each page
    passed is asked of pdf.js and its range read, as a writer's clicks would); and the two
    together,
  - the baseline: pdfjs-dist from the bytes in memory to page 400 drawn,
and prints each viewer figure with its ratio to the baseline.

Run inside a D-Bus session, as scripts/bench does:
  dbus-run-session -- python3 bench/e2e/pdf_viewer_page.py [--smoke]
The program is build/src/tessmarch unless TESSMARCH_BIN names another build.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(ROOT, "e2e", "lib"))
sys.path.insert(0, HERE)
from bench_cli import print_ratios  # noqa: E402
from generated_pdf import write_pdf  # noqa: E402
from workspace import CLICK_TEXT, SHOWN, script_dialogs, start_harness, write_file  # noqa: E402

DOCUMENT = """---
boards:
  Papers:
    archive_column: Archive
---

# Papers

## Reading

* The survey ![[survey.pdf]]
"""

# The page shown with its number and its text layer filled, timed from the page's own clock.
PAGE_SHOWN = """
    const [page, pages] = arguments;
    const label = document.body.innerText.includes(`Page ${page} of ${pages}`);
    const layer = document.querySelector('.pdf-page-view[data-page-state="shown"] .textLayer');
    return label && layer && layer.textContent.includes(`Page ${page}`) ? performance.now() : null;
"""
# "Next" pressed again and again in one task, each press a page change of its own.
PRESS_NEXT = """
    const times = arguments[0];
    const next = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Next');
    if (!next) return null;
    const started = performance.now();
    for (let i = 0; i < times; i++) next.click();
    return started;
"""
VIEWER_WIDTH = """
    const page = document.querySelector('.pdf-page-view canvas');
    return page ? page.getBoundingClientRect().width : null;
"""


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--smoke", action="store_true", help="a quick run on a small PDF")
    args = parser.parse_args()
    if "TESSMARCH_BIN" not in os.environ:
        os.environ["TESSMARCH_BIN"] = os.path.join(ROOT, "build", "src", "tessmarch")
    return (40, 4_000_000, 30) if args.smoke else (500, 50_000_000, 400)


def open_pdf_window(app):
    main = app.window_handle()
    before = set(app.window_handles())
    app.click(app.wait_for_element(".kanban-pdf-chip:not([disabled])", 60))
    clicked = time.monotonic()
    while not (fresh := [h for h in app.window_handles() if h not in before]):
        if time.monotonic() - clicked > 60:
            raise TimeoutError("no PDF window opened")
        time.sleep(0.01)
    app.switch_to(fresh[0])
    return main, clicked


def run(pages, size, target):
    harness = start_harness()
    try:
        folder = tempfile.mkdtemp(prefix="bench-", dir=harness.home)
        path = os.path.join(folder, "Survey.md")
        write_file(path, DOCUMENT)
        pdf = os.path.join(folder, "assets", "doc-survey", "boards", "board-papers", "survey.pdf")
        os.makedirs(os.path.dirname(pdf))
        file_bytes = write_pdf(pdf, pages, size)
        script_dialogs(harness, path)
        app = harness.launch()
        try:
            app.wait_for(SHOWN, 60)
            app.wait_for(CLICK_TEXT, 20, "button", "Open File")
            main, clicked = open_pdf_window(app)
            # The window's own clock starts with it: page 1 is timed from the click on this side.
            app.wait_for(PAGE_SHOWN, 300, 1, pages)
            first_ms = (time.monotonic() - clicked) * 1000
            width = app.wait_for(VIEWER_WIDTH, 60)
            pressed = app.execute(PRESS_NEXT, target - 1)
            shown = app.wait_for(PAGE_SHOWN, 300, target, pages)
            app.switch_to(main)
        finally:
            app.delete()
            harness.wait_for_program_end()
        # The same file, read whole into memory by the baseline, before the harness's folder goes.
        baseline = subprocess.run(["node", os.path.join(HERE, "pdf_from_memory.mjs"), pdf, str(target), str(round(width))],
                                  capture_output=True, text=True, check=True)
    finally:
        harness.stop()
    memory = json.loads(baseline.stdout)
    assert memory["pages"] == pages and f"Page {target}" in memory["text"], memory
    return {"bytes": file_bytes, "first": first_ms, "jump": shown - pressed, "memory": memory["ms"]}


def main():
    pages, size, target = arguments()
    m = run(pages, size, target)
    print_ratios(f"pdf_viewer_page (page {target} of {pages}, {m['bytes'] / 1e6:.1f} MB)",
                 "pdfjs-dist from memory to the page", m["memory"],
                 [("viewer: chip to page 1 (ranges)", m["first"]), (f"viewer: Next x{target - 1} to page {target}", m["jump"]),
                  (f"viewer: chip to page {target}", m["first"] + m["jump"])])


if __name__ == "__main__":
    main()

"""Opening the outline on a large document, in the real program under Xvfb.

Measures, in one run and one window:
  - the interface's parse of the document (the page's own User Timing measure),
  - from the Ctrl+Alt+O key to the outline drawn with its rows and its indexing done (no
    "Indexing" status left), and to the page answering a posted task without delay,
and prints them with each figure's ratio to the parse time.

Run inside a D-Bus session, as scripts/bench does:
  dbus-run-session -- python3 bench/e2e/outline_open.py [--smoke]
The program is build/src/tessmarch unless TESSMARCH_BIN names another build.
"""

import os
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "e2e", "lib"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_cli import cards_from_arguments, print_ratios  # noqa: E402
from board_open_type_drag import generated_document  # noqa: E402

PARSE_MEASURE = "tessmarch:document-parse"
PARSE_DURATION = """
    const found = performance.getEntriesByName(arguments[0], 'measure');
    return found.length ? found[found.length - 1].duration : null;
"""
from workspace import SHOWN, CLICK_TEXT, script_dialogs, start_harness, write_file  # noqa: E402

# From the toggle key to rows drawn and indexing finished, then to the page idle again.
WATCH_TOGGLE = """
    const quietMs = 50;
    window.__benchOutline = null;
    window.addEventListener('keydown', function onKey(event) {
        if (!(event.ctrlKey && event.altKey && (event.code === 'KeyO' || event.key.toLowerCase() === 'o'))) return;
        window.removeEventListener('keydown', onKey, true);
        // The event's own time: the outline's handler, registered earlier, has already run.
        const now = performance.now();
        const pressed = Math.abs(now - event.timeStamp) < 10000 ? event.timeStamp : now;
        const idle = (drawn) => {
            const posted = performance.now();
            setTimeout(() => {
                if (performance.now() - posted <= quietMs) window.__benchOutline = {pressed, drawn, interactive: posted};
                else idle(drawn);
            }, 0);
        };
        const poll = () => {
            const status = document.querySelector('[data-outline] .outline-status')?.textContent || '';
            if (document.querySelector('[data-outline] [data-outline-row]') && !status.startsWith('Indexing')) idle(performance.now());
            else requestAnimationFrame(poll);
        };
        requestAnimationFrame(poll);
    }, true);
    return true;
"""


def run(cards):
    harness = start_harness()
    try:
        folder = tempfile.mkdtemp(prefix="bench-", dir=harness.home)
        path = os.path.join(folder, "Saga.md")
        write_file(path, generated_document(cards))
        script_dialogs(harness, path)
        app = harness.launch()
        try:
            app.wait_for(SHOWN, 60)
            # The outline starts hidden, whatever an earlier run left stored.
            app.execute("localStorage.removeItem('tessmarch.outline.boardVisible'); return true")
            app.wait_for(CLICK_TEXT, 20, "button", "Open File")
            app.wait_for("return !!document.querySelector('[data-card-root]')", 600)
            parse_ms = app.wait_for(PARSE_DURATION, 60, PARSE_MEASURE)
            app.click(app.find("[data-card-root]"))
            app.execute(WATCH_TOGGLE)
            app.press("ctrl+alt+o")
            shown = app.wait_for("return window.__benchOutline", 600)
        finally:
            app.delete()
            harness.wait_for_program_end()
    finally:
        harness.stop()
    return {"parse": parse_ms, "drawn": shown["drawn"] - shown["pressed"], "interactive": shown["interactive"] - shown["pressed"]}


def main():
    cards = cards_from_arguments(__doc__.splitlines()[0])
    m = run(cards)
    print_ratios(f"outline_open ({cards} cards)", "document parse", m["parse"], [("Ctrl+Alt+O to outline drawn", m["drawn"]), ("Ctrl+Alt+O to interactive", m["interactive"])])


if __name__ == "__main__":
    main()

"""Opening a large document and typing into one of its cards, in the real program under Xvfb.

Measures, in one run and one window:
  - the interface's parse of the document (the page's own User Timing measure),
  - open to interactive: from the click that chooses the file (the open dialog is scripted, so it
    answers at once) to the board being drawn with its cards and the page answering a posted task
    without delay,
  - typing latency in a card editor: from each key's event to the frame after the character is
    in the field, median and 95th percentile,
and prints them as a table with each figure's ratio to the parse time.

Run inside a D-Bus session, as scripts/bench does:
  dbus-run-session -- python3 bench/e2e/open_and_typing.py [--smoke]
The program is build/src/tessmarch unless TESSMARCH_BIN names another build.
"""

import argparse
import os
import statistics
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "e2e", "lib"))
from workspace import SHOWN, CLICK_TEXT, script_dialogs, start_harness, write_file  # noqa: E402

PARSE_MEASURE = "tessmarch:document-parse"
COLUMNS = 10

# From the click on "Open File" to the board drawn and the page idle again. A posted task that
# starts within QUIET_MS of being posted means no long task holds the page any more.
WATCH_OPEN = """
    const quietMs = 50;
    window.__benchOpen = null;
    document.addEventListener('click', function onClick(event) {
        const button = event.target instanceof Element && event.target.closest('button');
        if (!button || !button.textContent.includes('Open File')) return;
        document.removeEventListener('click', onClick, true);
        const clicked = performance.now();
        const idle = (drawn) => {
            const posted = performance.now();
            setTimeout(() => {
                const now = performance.now();
                if (now - posted <= quietMs) window.__benchOpen = {clicked, drawn, interactive: posted};
                else idle(drawn);
            }, 0);
        };
        const poll = () => {
            if (document.querySelector('[data-card-root]')) idle(performance.now());
            else requestAnimationFrame(poll);
        };
        requestAnimationFrame(poll);
    }, true);
    return true;
"""

# Times each key from its event to the frame after its character reached the field: the page
# paints after the animation frame's callbacks, and a task posted from there runs after the paint.
WATCH_KEYS = """
    window.__benchKeys = [];
    const field = document.activeElement;
    let pending = null;
    field.addEventListener('keydown', (event) => {
        const now = performance.now();
        // The event's own time includes its wait in the queue; it is used when it is on our clock.
        const at = Math.abs(now - event.timeStamp) < 10000 ? event.timeStamp : now;
        pending = {at, length: field.value.length};
    }, true);
    field.addEventListener('input', () => {
        const key = pending;
        pending = null;
        if (!key) return;
        requestAnimationFrame(() => setTimeout(() => {
            window.__benchKeys.push({ms: performance.now() - key.at, shown: field.value.length > key.length});
        }, 0));
    });
    return field.tagName;
"""

PARSE_DURATION = """
    const found = performance.getEntriesByName(arguments[0], 'measure');
    return found.length ? found[found.length - 1].duration : null;
"""


def generated_document(cards):
    """One board of COLUMNS columns and an archive, `cards` cards of a few lines each."""
    lines = ["---", "auto_save: false", "---", "", "# Saga", ""]
    per_column = -(-cards // COLUMNS)
    made = 0
    for c in range(COLUMNS):
        lines += [f"## Chapter {c + 1}", ""]
        for _ in range(per_column):
            if made == cards:
                break
            made += 1
            lines.append(f"* Scene {made}: the tide turns at the harbour ::#draft")
            lines.append(f"  Mara counts {made} gulls and writes the number in the margin.")
            lines.append("  She **never** tells anyone why.")
        lines.append("")
    lines += ["## Archive", ""]
    return "\n".join(lines) + "\n"


def percentile(values, share):
    ordered = sorted(values)
    index = min(len(ordered) - 1, max(0, round(share * (len(ordered) - 1))))
    return ordered[index]


def run(cards, keys):
    harness = start_harness()
    try:
        folder = tempfile.mkdtemp(prefix="bench-", dir=harness.home)
        path = os.path.join(folder, "Saga.md")
        write_file(path, generated_document(cards))
        script_dialogs(harness, path)
        app = harness.launch()
        try:
            app.wait_for(SHOWN, 60)
            app.execute(WATCH_OPEN)
            app.wait_for(CLICK_TEXT, 20, "button", "Open File")
            opened = app.wait_for("return window.__benchOpen", 600)
            parse_ms = app.wait_for(PARSE_DURATION, 60, PARSE_MEASURE)

            # The last card of the first column: a click focuses it and Enter opens its editor.
            app.execute("""
                const column = document.querySelector('[data-column-root]');
                const cards = column.querySelectorAll('[data-card-root]');
                const card = cards[cards.length - 1];
                card.scrollIntoView({block: 'center'});
                card.setAttribute('data-bench-card', '');
                return true;
            """)
            app.click(app.find("[data-bench-card]"))
            app.wait_for("return document.activeElement === document.querySelector('[data-bench-card]')", 60)
            app.press("enter")
            app.wait_for("const e = document.activeElement; return !!e && e.tagName === 'TEXTAREA'", 60)
            app.press("ctrl+end")
            app.execute(WATCH_KEYS)
            text = "the lamp goes out at midnight and nobody notices"
            for i in range(keys):
                app.type_text(text[i % len(text)])
                app.wait_for("return window.__benchKeys.length >= arguments[0]", 60, i + 1)
            typed = app.execute("return window.__benchKeys")
            app.press("escape")
        finally:
            app.delete()
            harness.wait_for_program_end()
    finally:
        harness.stop()

    missing = [k for k in typed if not k["shown"]]
    if missing:
        raise SystemExit(f"{len(missing)} typed characters never reached the field")
    latencies = [k["ms"] for k in typed]
    return {
        "parse": parse_ms,
        "drawn": opened["drawn"] - opened["clicked"],
        "interactive": opened["interactive"] - opened["clicked"],
        "median": statistics.median(latencies),
        "p95": percentile(latencies, 0.95),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--smoke", action="store_true", help="a quick run on a small document")
    parser.add_argument("--cards", type=int, help="cards in the generated document (5000, smoke 500)")
    parser.add_argument("--keys", type=int, help="keys typed into the card editor (40, smoke 5)")
    args = parser.parse_args()
    cards = args.cards or (500 if args.smoke else 5000)
    keys = args.keys or (5 if args.smoke else 40)
    if "TESSMARCH_BIN" not in os.environ:
        os.environ["TESSMARCH_BIN"] = os.path.join(ROOT, "build", "src", "tessmarch")

    m = run(cards, keys)
    print(f"open_and_typing ({cards} cards, {keys} keys):")
    rows = [
        ("document parse", m["parse"], None),
        ("open to board drawn", m["drawn"], m["parse"]),
        ("open to interactive", m["interactive"], m["parse"]),
        ("typing latency median", m["median"], m["parse"]),
        ("typing latency p95", m["p95"], m["parse"]),
    ]
    for label, ms, base in rows:
        if base is None:
            print(f"  {label:<40} {ms:12.1f} ms  (baseline)")
        else:
            ratio = ms / base if base > 0 else float("inf")
            print(f"  {label:<40} {ms:12.1f} ms  ratio {ratio:8.2f}")


if __name__ == "__main__":
    main()

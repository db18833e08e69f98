"""Opening a board, typing into one of its cards and dragging a card across columns, in the real
program under Xvfb, on documents of several sizes.

Measures, per document and in one window:
  - the interface's parse of the document (the page's own User Timing measure), the baseline,
  - open to interactive: from the click that chooses the file (the open dialog is scripted, so it
    answers at once) to the board being drawn with its cards and the page answering a posted task
    without delay, with where that time went (the page's own marks, recorded only while the
    benchmark asks for them): the wait before the board is rendered (dialog, read, code chunks),
    the first render of the board, the Markdown of the cards it drew, layout and paint of that
    first frame, and the effects that ran until the page was idle; and how many cards and
    columns stood on the page in the first frame and when it answered,
  - file chosen to interactive: the same end, from the dialog's answer. The click comes as soon
    as the window shows, while the page still runs its start-up work; a writer choosing a file in
    the dialog takes longer than that work, and the reply waits behind it here alone,
  - typing latency in a card editor: from each key's event to the frame after the character is
    in the field, median and 95th percentile over the keys, the first of which arrives together
    with the Enter that opens the editor; keys come 40 ms apart, as from a fast typist,
  - drag frames: a card pressed and dragged by the mouse across two columns, the intervals
    between animation frames (requestAnimationFrame timestamps) while it moves, median and p95,
and prints a table with each figure's ratio to the parse time.

Run inside a D-Bus session, as scripts/bench does:
  dbus-run-session -- python3 bench/e2e/board_open_type_drag.py [--smoke]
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

COLUMNS = 10
KEY_GAP_MS = 40

# The page records its own timing marks only while this flag is set.
ENABLE_TIMING = "window.__tessmarchTiming = true; return true;"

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
        const count = (css) => document.querySelectorAll(css).length;
        const idle = (drawn, first) => {
            const posted = performance.now();
            setTimeout(() => {
                const now = performance.now();
                if (now - posted <= quietMs) {
                    const settled = {cards: count('[data-card-root]'), columns: count('[data-column-root]')};
                    window.__benchOpen = {clicked, drawn, interactive: posted, first, settled};
                } else idle(drawn, first);
            }, 0);
        };
        const poll = () => {
            if (document.querySelector('[data-card-root]')) {
                idle(performance.now(), {cards: count('[data-card-root]'), columns: count('[data-column-root]')});
            }
            else requestAnimationFrame(poll);
        };
        requestAnimationFrame(poll);
    }, true);
    return true;
"""

# The page's marks of the open: names as the interface records them.
OPEN_MARKS = """
    const last = (name, type) => {
        const found = performance.getEntriesByName(name, type);
        return found.length ? found[found.length - 1] : null;
    };
    const parse = last('tessmarch:document-parse', 'measure');
    const at = (name) => { const m = last(name, 'mark'); return m ? m.startTime : null; };
    const totals = window.__tessmarchTimingTotals || {};
    return {
        parse: parse ? parse.duration : null,
        parseStart: parse ? parse.startTime : null,
        load: at('tessmarch:load-file'),
        chosen: at('tessmarch:file-chosen'),
        fileRead: at('tessmarch:file-read'),
        boardCode: at('tessmarch:board-code'),
        headerCode: at('tessmarch:header-code'),
        committed: at('tessmarch:board-committed'),
        frame: at('tessmarch:board-frame'),
        painted: at('tessmarch:board-painted'),
        markdown: totals['markdown'] || null,
    };
"""

# Times each key in a text field (the CSS selector passed) from its event to the frame after its character reached the
# field: the page paints after the animation frame's callbacks, and a task posted from there runs
# after the paint. Listens on the document, so the key that arrives with the editor's opening
# counts too.
WATCH_KEYS = """
    const fieldCss = arguments[0];
    window.__benchKeys = [];
    let pending = null;
    const isEditor = (e) => e instanceof HTMLTextAreaElement && e.matches(fieldCss);
    document.addEventListener('keydown', (event) => {
        if (event.key.length !== 1) return;
        const now = performance.now();
        // The event's own time includes its wait in the queue; it is used when it is on our clock.
        const at = Math.abs(now - event.timeStamp) < 10000 ? event.timeStamp : now;
        const field = document.activeElement;
        pending = {at, length: isEditor(field) ? field.value.length : -1};
    }, true);
    document.addEventListener('input', (event) => {
        const key = pending;
        pending = null;
        const field = event.target;
        if (!key || !isEditor(field)) return;
        requestAnimationFrame(() => setTimeout(() => {
            window.__benchKeys.push({ms: performance.now() - key.at, shown: field.value.length > key.length});
        }, 0));
    }, true);
    return true;
"""

# Every animation frame's timestamp while the mouse button is down, and whether a card drag was
# under way in it.
WATCH_FRAMES = """
    window.__benchFrames = {stamps: [], dragging: 0, done: false};
    const frames = window.__benchFrames;
    let recording = false;
    const tick = (stamp) => {
        if (!recording) return;
        frames.stamps.push(stamp);
        if (document.documentElement.classList.contains('kanban-dragging-item')) frames.dragging += 1;
        requestAnimationFrame(tick);
    };
    document.addEventListener('pointerdown', () => { recording = true; requestAnimationFrame(tick); }, {capture: true, once: true});
    document.addEventListener('pointerup', () => { recording = false; frames.done = true; }, {capture: true, once: true});
    return true;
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


def centre(app, css):
    r = app.settled_rect(app.find(css))
    return int(r["x"] + r["width"] / 2), int(r["y"] + r["height"] / 2)


def measure_open(app):
    app.execute(ENABLE_TIMING)
    app.execute(WATCH_OPEN)
    app.wait_for(CLICK_TEXT, 20, "button", "Open File")
    opened = app.wait_for("return window.__benchOpen", 600)
    app.wait_for("return performance.getEntriesByName('tessmarch:document-parse', 'measure').length > 0", 60)
    marks = app.execute(OPEN_MARKS)
    clicked = opened["clicked"]
    result = {
        "parse": marks["parse"],
        "drawn": opened["drawn"] - clicked,
        "interactive": opened["interactive"] - clicked,
        "drawn counts": (opened["first"], opened["settled"]),
    }
    if marks["load"] is not None and marks["parseStart"] is not None:
        result["before render"] = marks["parseStart"] - clicked
    if marks["chosen"] is not None:
        result["dialog"] = marks["chosen"] - clicked
        # The clock: from the file being chosen, the dialog's answer.
        result["chosen to interactive"] = opened["interactive"] - marks["chosen"]
    if marks["fileRead"] is not None:
        result["file read"] = marks["fileRead"] - clicked
    # Marked only when the code was still on its way when the file was chosen.
    for key, name in (("boardCode", "board code"), ("headerCode", "header code")):
        if marks[key] is not None and marks[key] >= clicked:
            result[name] = marks[key] - clicked
    if marks["load"] is not None and marks["committed"] is not None:
        result["first render"] = marks["committed"] - marks["load"]
    if marks["markdown"] is not None:
        result["markdown of drawn cards"] = marks["markdown"]
    if marks["committed"] is not None and marks["painted"] is not None:
        result["layout and paint"] = marks["painted"] - marks["committed"]
    if marks["painted"] is not None:
        result["effects until idle"] = max(0.0, opened["interactive"] - marks["painted"])
    return result


def typed_latencies(app, keys, text, field_css, leading=()):
    """Types `keys` characters of `text`, KEY_GAP_MS apart after the `leading` key actions, and
    answers each one's latency into the field that `field_css` selects."""
    app.execute(WATCH_KEYS, field_css)
    actions = list(leading)
    for i in range(keys):
        if i > 0:
            actions.append({"type": "pause", "duration": KEY_GAP_MS})
        ch = text[i % len(text)]
        actions += [{"type": "keyDown", "value": ch}, {"type": "keyUp", "value": ch}]
    app.perform({"type": "key", "id": "keyboard", "actions": actions})
    app.wait_for("return window.__benchKeys.length >= arguments[0]", 120, keys)
    typed = app.execute("return window.__benchKeys")
    missing = [k for k in typed if not k["shown"]]
    if missing:
        raise SystemExit(f"{len(missing)} typed characters never reached the field")
    return [k["ms"] for k in typed]


def measure_typing(app, keys):
    # The last card of the first column: a click focuses it, Enter opens its editor.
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
    enter = [{"type": "keyDown", "value": "\ue007"}, {"type": "keyUp", "value": "\ue007"}]
    latencies = typed_latencies(app, keys, "the lamp goes out at midnight and nobody notices", "textarea[data-card-editor]", enter)
    # Leave the editor without keeping the text.
    app.press("escape")
    app.wait_for("""
        const b = [...document.querySelectorAll('button')].find((e) => e.textContent.includes('Discard Changes'));
        if (b) { b.click(); return true; }
        return !document.querySelector('textarea[data-card-editor]');
    """, 60)
    app.wait_for("return !document.querySelector('textarea[data-card-editor]')", 60)
    return {
        "first key": latencies[0],
        "median": statistics.median(latencies),
        "p95": percentile(latencies, 0.95),
    }


def measure_drag(app, moves):
    """The first card of the first column dragged to the third column, 16 ms per move."""
    app.execute("""
        const area = document.querySelector('[data-columns-area]');
        if (area) area.scrollLeft = 0;
        const columns = document.querySelectorAll('[data-column-root]');
        for (const c of columns) { const s = c.querySelector('[data-column-scroll]'); if (s) s.scrollTop = 0; }
        return true;
    """)
    # A long column draws only the cards near its scroll position: the first card stands at the
    # top once the column has followed the scroll back.
    app.wait_for("""
        const columns = document.querySelectorAll('[data-column-root]');
        const first = columns[0].querySelector('.board-card');
        if (!first || first.dataset.itemIndex !== '0') return false;
        first.querySelector('[data-card-root]').setAttribute('data-bench-drag', '');
        columns[2].setAttribute('data-bench-drop', '');
        return true;
    """, 60)
    dragged_id = app.execute("return document.querySelector('[data-bench-drag]').getAttribute('data-card-id')")
    sx, sy = centre(app, "[data-bench-drag]")
    tx, _ = centre(app, "[data-bench-drop]")
    ty = sy + 40
    app.execute(WATCH_FRAMES)
    path = [{"type": "pointerMove", "duration": 16, "origin": "viewport",
             "x": int(sx + (tx - sx) * i / moves), "y": int(sy + (ty - sy) * i / moves)}
            for i in range(1, moves + 1)]
    app.perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
        {"type": "pointerMove", "duration": 0, "origin": "viewport", "x": sx, "y": sy},
        {"type": "pointerDown", "button": 0},
        {"type": "pause", "duration": 50},
        *path,
        {"type": "pause", "duration": 100},
        {"type": "pointerUp", "button": 0}]})
    frames = app.wait_for("return window.__benchFrames.done && window.__benchFrames", 60)
    landed = app.wait_for(
        "return !!document.querySelector('[data-bench-drop] [data-card-id=\"' + arguments[0] + '\"]')", 60, dragged_id)
    stamps = frames["stamps"]
    intervals = [b - a for a, b in zip(stamps, stamps[1:])]
    if frames["dragging"] == 0 or not intervals or not landed:
        raise SystemExit("the card drag did not happen")
    return {"drag frame median": statistics.median(intervals), "drag frame p95": percentile(intervals, 0.95)}


def run(cards, keys, moves):
    harness = start_harness()
    try:
        folder = tempfile.mkdtemp(prefix="bench-", dir=harness.home)
        path = os.path.join(folder, "Saga.md")
        write_file(path, generated_document(cards))
        script_dialogs(harness, path)
        app = harness.launch()
        try:
            app.wait_for(SHOWN, 60)
            m = measure_open(app)
            m.update(measure_typing(app, keys))
            m.update(measure_drag(app, moves))
        finally:
            app.delete()
            harness.wait_for_program_end()
    finally:
        harness.stop()
    return m


ROWS = [
    ("open to board drawn", "drawn"),
    ("open to interactive", "interactive"),
    ("file chosen to interactive", "chosen to interactive"),
    ("  before render (dialog, read, chunks)", "before render"),
    ("    of which the dialog", "dialog"),
    ("    of which the dialog and the file read", "file read"),
    ("    the board's code arrived at", "board code"),
    ("    the header's code arrived at", "header code"),
    ("  first render", "first render"),
    ("    of which Markdown of drawn cards", "markdown of drawn cards"),
    ("  layout and paint", "layout and paint"),
    ("  effects until idle", "effects until idle"),
    ("typing latency, first key", "first key"),
    ("typing latency median", "median"),
    ("typing latency p95", "p95"),
    ("drag frame interval median", "drag frame median"),
    ("drag frame interval p95", "drag frame p95"),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--smoke", action="store_true", help="a quick run on small documents")
    parser.add_argument("--cards", type=int, nargs="+", help="cards per generated document (3 500 5000, smoke 3 200)")
    parser.add_argument("--keys", type=int, help="keys typed into the card editor (40, smoke 5)")
    parser.add_argument("--moves", type=int, help="pointer moves of the drag (90, smoke 20)")
    args = parser.parse_args()
    sizes = args.cards or ([3, 200] if args.smoke else [3, 500, 5000])
    keys = args.keys or (5 if args.smoke else 40)
    moves = args.moves or (20 if args.smoke else 90)
    if "TESSMARCH_BIN" not in os.environ:
        os.environ["TESSMARCH_BIN"] = os.path.join(ROOT, "build", "src", "tessmarch")

    for cards in sizes:
        m = run(cards, keys, moves)
        print(f"board_open_type_drag ({cards} cards, {keys} keys, {moves} drag moves):")
        base = m["parse"]
        print(f"  {'document parse':<40} {base:12.1f} ms  (baseline)")
        for label, key in ROWS:
            if key not in m:
                continue
            ratio = m[key] / base if base > 0 else float("inf")
            print(f"  {label:<40} {m[key]:12.1f} ms  ratio {ratio:8.2f}")
        first, settled = m["drawn counts"]
        print(f"  {'cards (columns) in the first frame':<40} {first['cards']:7d} ({first['columns']})")
        print(f"  {'cards (columns) when interactive':<40} {settled['cards']:7d} ({settled['columns']})")
        sys.stdout.flush()


if __name__ == "__main__":
    main()

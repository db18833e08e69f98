"""The story map's layout work in the real program under Xvfb.

Measures, in one run and one window:
  - the layout worker's "restore" of a generated document when the map loads (the page's User
    Timing measure around the worker's round trip),
  - one reconcile after a card is added (the page's measure around it),
and, as the bare baseline of the same run, a structured-clone round trip of boards of the same
shape and size through an echo on a MessageChannel of the page (the page's policy starts workers
only from its own embedded files), printing each figure's ratio to the baseline.

Run inside a D-Bus session, as scripts/bench does:
  dbus-run-session -- python3 bench/e2e/story_map_layout.py [--smoke]
The program is build/src/tessmarch unless TESSMARCH_BIN names another build.
"""

import os
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "e2e", "lib"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_cli import cards_from_arguments, print_ratios  # noqa: E402
from board_open_type_drag import COLUMNS, generated_document  # noqa: E402
from workspace import CLICK_TEXT, SHOWN, script_dialogs, start_harness, write_file  # noqa: E402

LAST_MEASURE = """
    const found = performance.getEntriesByName(arguments[0], 'measure');
    return found.length > arguments[1] ? found[found.length - 1].duration : null;
"""

COUNT_MEASURES = "return performance.getEntriesByName(arguments[0], 'measure').length"

# Boards shaped as the generated document's, sent to an echo and back; the median of `rounds`.
ECHO_ROUND_TRIP = """
    const [cards, columns, rounds, done] = arguments;
    const perColumn = Math.ceil(cards / columns);
    let made = 0;
    const cols = [];
    for (let c = 0; c < columns; c++) {
        const items = [];
        for (let i = 0; i < perColumn && made < cards; i++) {
            made++;
            items.push({id: 'c' + made, text: 'Scene ' + made + ': the tide turns at the harbour\\nMara counts ' + made +
                ' gulls and writes the number in the margin.\\nShe **never** tells anyone why.', important: 0, dueDate: null,
                tags: ['draft'], kind: 'card', groupId: null});
        }
        cols.push({id: 'k' + c, name: 'Chapter ' + (c + 1), isArchive: false, tint: null, items});
    }
    cols.push({id: 'archive', name: 'Archive', isArchive: true, tint: null, items: []});
    const boards = [{id: 'b0', name: 'Saga', settings: {}, columns: cols}];
    const channel = new MessageChannel();
    channel.port2.onmessage = (e) => channel.port2.postMessage(e.data);
    const times = [];
    const once = () => new Promise((resolve) => {
        const start = performance.now();
        channel.port1.onmessage = (e) => { void e.data; times.push(performance.now() - start); resolve(); };
        channel.port1.postMessage({id: times.length + 1, op: 'restore', boards, raw: null});
    });
    (async () => {
        for (let i = 0; i < rounds; i++) await once();
        times.sort((a, b) => a - b);
        done(times[Math.floor(times.length / 2)]);
    })();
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
            app.wait_for(CLICK_TEXT, 20, "button", "Open File")
            app.wait_for("return !!document.querySelector('[data-card-root]')", 600)
            restore = app.wait_for(LAST_MEASURE, 600, "tessmarch:story-map-restore", 0)
            before = app.execute(COUNT_MEASURES, "tessmarch:story-map-reconcile")
            # The map keeps up with one added card.
            # Clicked in the page: a pointer click would scroll the tall column first, and the
            # cards drawn on the way can take the click.
            app.execute("document.querySelector('[data-column-root] [data-add-target=\"bottom\"]').click()")
            app.wait_for("const e = document.activeElement; return !!e && e.tagName === 'TEXTAREA'", 60)
            app.type_text("The lighthouse goes dark")
            app.press("enter")
            app.press("escape")
            reconcile = app.wait_for(LAST_MEASURE, 600, "tessmarch:story-map-reconcile", before)
            echo = app.execute_async(ECHO_ROUND_TRIP, cards, COLUMNS, 5)
        finally:
            app.delete()
            harness.wait_for_program_end()
    finally:
        harness.stop()
    return {"echo": echo, "restore": restore, "reconcile": reconcile}


def main():
    cards = cards_from_arguments(__doc__.splitlines()[0])
    m = run(cards)
    print_ratios(f"story_map_layout ({cards} cards)", "echo round trip of the boards", m["echo"], [("worker restore on load", m["restore"]), ("reconcile after a card added", m["reconcile"])])


if __name__ == "__main__":
    main()

"""The AI panel under load, in the real program under Xvfb.

Measures, in one window:
  - the progress preview: the fake provider streams n deltas at full speed into an Ask request;
    the page counts the deltas arriving on the generation's channel (the bare channel rate, the
    baseline) and the deltas the panel's progress preview shows, both per second from the click
    on Ask to the last one seen;
  - the same against a paced stream (a pause between deltas, as a model writes): deltas shown
    per second in the preview while it streams, against deltas received per second on the
    channel in the same run;
  - typing into the instruction field of a request with the all-cards source of a document of
    `words` words selected, from each key's event to the frame after its character is in the
    field, against typing into a card editor of the same document (the baseline);
and prints each figure with its ratio to its baseline.

Run inside a D-Bus session, as scripts/bench does:
  dbus-run-session -- python3 bench/e2e/ai_panel.py [--smoke]
The program is build/src/tessmarch unless TESSMARCH_BIN names another build.
"""

import argparse
import os
import statistics
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "e2e", "lib"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from board_open_type_drag import measure_open, measure_typing, percentile, typed_latencies  # noqa: E402
from fake_provider import FakeProvider  # noqa: E402
from workspace import SHOWN, script_dialogs, start_harness, write_file  # noqa: E402

PANEL = "aside.ai-workspace-docked"
REQUEST = f"{PANEL} .ai-request:not([hidden])"
CONNECTIONS_KEY = "tessmarch.ai.connections.v1"
WORDS_PER_CARD = 100

# The page's own connection list, as the settings would store it: one connection at full speed,
# one paced.
SET_CONNECTION = """
    const connection = (id, baseUrl) => ({id, label: id, kind: 'openai_compatible_local', baseUrl,
        model: 'bench', models: ['bench'], hasKey: false, outputBudgetMode: 'auto'});
    localStorage.setItem(arguments[0], JSON.stringify({connections: [connection('bench', arguments[1]),
        connection('paced', arguments[2])], defaultId: 'bench'}));
    return true;
"""

# Chooses a connection in the shown request's connection picker.
CHOOSE_CONNECTION = """
    const [scope, id] = arguments;
    const select = [...document.querySelectorAll(scope + ' select')].find((s) => [...s.options].some((o) => o.value === id));
    if (!select) return false;
    const set = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set;
    set.call(select, id);
    select.dispatchEvent(new Event('change', {bubbles: true}));
    return select.value === id;
"""

# Deltas on any channel, and what the progress preview shows, each with its time; the watch
# starts at the click on the run button.
WATCH_STREAM = """
    const run = arguments[0];
    window.__benchStream = {clicked: null, channel: [], shown: [], done: false};
    const s = window.__benchStream;
    const receive = window.__tessmarchReceive;
    window.__tessmarchReceive = (message) => {
        const parsed = JSON.parse(message);
        // Channel messages that queued up while the page was busy come as one array.
        for (const m of Array.isArray(parsed) ? parsed : [parsed]) {
            if (m.kind === 'channel' && m.payload && m.payload.type === 'delta') s.channel.push(performance.now());
            if (m.kind === 'channel' && m.payload && (m.payload.type === 'done' || m.payload.type === 'error')) s.done = true;
        }
        return receive(message);
    };
    let last = -1;
    const look = () => {
        const preview = document.querySelector('.ai-progress-preview');
        if (!preview) return;
        const words = (preview.textContent.match(/word/g) || []).length;
        if (words !== last) { last = words; s.shown.push([performance.now(), words]); }
    };
    new MutationObserver(look).observe(document.body, {subtree: true, childList: true, characterData: true});
    document.addEventListener('click', function onClick(event) {
        const button = event.target instanceof Element && event.target.closest('button');
        if (!button || button.textContent.trim() !== run) return;
        document.removeEventListener('click', onClick, true);
        s.clicked = performance.now();
    }, true);
    return true;
"""

CLICK_IN = """
    const [scope, text] = arguments;
    const b = [...document.querySelectorAll(scope + ' button')].find((e) => e.textContent.trim() === text && !e.disabled);
    if (!b) return false;
    b.click();
    return true;
"""

# The all-cards chip, shown first when it hides behind "Add context".
SELECT_ALL_CARDS = """
    const scope = arguments[0];
    const chip = document.querySelector(scope + ' button.ai-chip[data-source="board_content"]');
    if (!chip) {
        const more = [...document.querySelectorAll(scope + ' .ai-chips button')].find((b) => !b.classList.contains('ai-chip'));
        if (more) more.click();
        return false;
    }
    if (chip.getAttribute('aria-pressed') !== 'true') chip.click();
    return chip.getAttribute('aria-pressed') === 'true';
"""


def generated_document(words):
    """One board of ten columns whose cards hold WORDS_PER_CARD words each."""
    cards = max(1, words // WORDS_PER_CARD)
    filler = " ".join(f"tide{i % 97}" for i in range(WORDS_PER_CARD - 2))
    lines = ["---", "auto_save: false", "---", "", "# Saga", ""]
    per_column = -(-cards // 10)
    made = 0
    for c in range(10):
        lines += [f"## Chapter {c + 1}", ""]
        for _ in range(per_column):
            if made == cards:
                break
            made += 1
            lines.append(f"* Scene {made}")
            lines.append(f"  {filler}")
        lines.append("")
    lines += ["## Archive", ""]
    return "\n".join(lines) + "\n"


def open_panel(app, tab):
    if not app.execute(f"return !!document.querySelector('{PANEL}:not([hidden])')"):
        app.press("ctrl+alt+7")
    app.wait_for(f"return !!document.querySelector('{PANEL}:not([hidden])')", 30)
    app.wait_for(CLICK_IN, 30, f"{PANEL} [role='tablist']", tab)


def open_ask(app):
    open_panel(app, "Ask")
    app.wait_for(CLICK_IN, 30, PANEL, "Ask about the document")
    app.wait_for(f"return !!document.querySelector('{REQUEST} textarea.ai-instruction')", 30)


def type_instruction(app, keys):
    app.wait_for(SELECT_ALL_CARDS, 60, REQUEST)
    app.execute(f"document.querySelector('{REQUEST} textarea.ai-instruction').focus(); return true;")
    latencies = typed_latencies(app, keys, "what does the tide mean to her", f"{REQUEST} textarea.ai-instruction")
    return {"median": statistics.median(latencies), "p95": percentile(latencies, 0.95)}


def watched_stream(app):
    app.execute(WATCH_STREAM, "Ask")
    app.wait_for(CLICK_IN, 30, REQUEST, "Ask")
    app.wait_for("return window.__benchStream.done", 600)
    return app.execute("return window.__benchStream")


def paced_rates(app):
    """Deltas shown per second by the preview while a paced stream arrives, and received per second."""
    app.wait_for(CHOOSE_CONNECTION, 30, REQUEST, "paced")
    s = watched_stream(app)
    channel = s["channel"]
    if len(channel) < 2 or channel[-1] <= channel[0]:
        raise SystemExit("the paced generation did not reach the page as a stream")
    received = (len(channel) - 1) / ((channel[-1] - channel[0]) / 1000)
    # What the preview showed from the first delta until the stream ended.
    shown = [(at, words) for at, words in s["shown"] if at >= channel[0]]
    if len(shown) < 2:
        return {"received": received, "shown": 0.0, "updates": len(shown), "shown words": shown[-1][1] if shown else 0, "deltas": len(channel)}
    (first_at, first_words), (last_at, last_words) = shown[0], shown[-1]
    rate = (last_words - first_words) / ((last_at - first_at) / 1000) if last_at > first_at else 0.0
    return {"received": received, "shown": rate, "updates": len(shown), "shown words": last_words, "deltas": len(channel)}


def stream_rates(app):
    app.execute(f"const f = document.querySelector('{REQUEST} textarea.ai-instruction'); f.focus(); return true;")
    app.type_text("Go on")
    s = watched_stream(app)
    if not s["channel"] or s["clicked"] is None:
        raise SystemExit("the generation sent no deltas to the page")
    channel_rate = len(s["channel"]) / ((s["channel"][-1] - s["clicked"]) / 1000)
    # A stream that ends before the panel draws again shows nothing in the preview.
    at, words = s["shown"][-1] if s["shown"] else (s["channel"][-1], 0)
    shown_rate = words / ((at - s["clicked"]) / 1000)
    return {"channel": channel_rate, "shown": shown_rate, "deltas": len(s["channel"]), "shown words": words, "updates": len(s["shown"])}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--smoke", action="store_true", help="a quick run with a small document and stream")
    parser.add_argument("--deltas", type=int, help="deltas streamed into the preview (5000, smoke 200)")
    parser.add_argument("--words", type=int, help="words of the typed-into document (200000, smoke 2000)")
    parser.add_argument("--keys", type=int, help="keys typed per field (40, smoke 5)")
    parser.add_argument("--paced", type=int, help="deltas of the paced stream (1000, smoke 200)")
    parser.add_argument("--gap", type=int, default=5, help="milliseconds between the paced stream's deltas (5)")
    args = parser.parse_args()
    deltas = args.deltas or (200 if args.smoke else 5000)
    words = args.words or (2000 if args.smoke else 200_000)
    keys = args.keys or (5 if args.smoke else 40)
    paced = args.paced or (200 if args.smoke else 1000)
    if "TESSMARCH_BIN" not in os.environ:
        os.environ["TESSMARCH_BIN"] = os.path.join(ROOT, "build", "src", "tessmarch")

    fake = FakeProvider()
    harness = start_harness()
    try:
        folder = tempfile.mkdtemp(prefix="bench-", dir=harness.home)
        path = os.path.join(folder, "Saga.md")
        write_file(path, generated_document(words))
        script_dialogs(harness, path)
        app = harness.launch()
        try:
            app.wait_for(SHOWN, 60)
            app.execute(SET_CONNECTION, CONNECTIONS_KEY, fake.base_url(f"bench-{deltas}"), fake.base_url(f"bench-{paced}-{args.gap}"))
            # Opens the file and waits until the board is drawn and the page idle.
            measure_open(app)
            editor = measure_typing(app, keys)
            open_ask(app)
            instruction = type_instruction(app, keys)
            app.execute(f"const f = document.querySelector('{REQUEST} textarea.ai-instruction'); f.select(); return true;")
            app.press("backspace")
            # The stream runs with the all-cards source deselected, so the request stays small.
            app.execute(f"const c = document.querySelector('{REQUEST} button.ai-chip[data-source=\"board_content\"]'); if (c) c.click(); return true;")
            rates = stream_rates(app)
            pacing = paced_rates(app)
        finally:
            app.delete()
            harness.wait_for_program_end()
    finally:
        harness.stop()
        fake.stop()

    print(f"ai_panel ({deltas} deltas at full speed, {paced} paced {args.gap} ms apart; {words} words, {keys} keys):")
    rows = [
        ("BareChannelDeltasPerSecond", rates["channel"], None, "/s"),
        ("PreviewDeltasPerSecond", rates["shown"], rates["shown"] / rates["channel"], "/s"),
        ("PacedChannelDeltasPerSecond", pacing["received"], None, "/s"),
        ("PacedPreviewDeltasPerSecond", pacing["shown"], pacing["shown"] / pacing["received"], "/s"),
        ("CardEditorTypingMedian", editor["median"], None, "ms"),
        ("InstructionAllCardsTypingMedian", instruction["median"], instruction["median"] / max(editor["median"], 1e-3), "ms"),
        ("CardEditorTypingP95", editor["p95"], None, "ms"),
        ("InstructionAllCardsTypingP95", instruction["p95"], instruction["p95"] / max(editor["p95"], 1e-3), "ms"),
    ]
    for label, value, ratio, unit in rows:
        suffix = "  (baseline)" if ratio is None else f"  ratio {ratio:8.2f}"
        print(f"  {label:<40} {value:12.2f} {unit:<3}{suffix}")
    print(f"  {'preview updates (deltas shown last)':<40} {rates['updates']:7d} ({rates['shown words']} of {rates['deltas']})")
    print(f"  {'paced preview updates (deltas shown last)':<40} {pacing['updates']:7d} ({pacing['shown words']} of {pacing['deltas']})")


if __name__ == "__main__":
    main()

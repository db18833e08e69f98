"""The collect round trip of sessions, in the real program under Xvfb.

Six document windows each hold a generated document of 5,000 cards (a session of six files opened
from the welcome screen). From the main window the bench sends `session:collect-request` over the
shell's events and times until every window's `session:collect-response` has arrived; as the
baseline in the same run it times a bare emit-and-answer echo between the same windows over the
same events. It prints both, their ratio, and how much of the 450 ms collect wait is left.

Run inside a D-Bus session, as scripts/bench does:
  dbus-run-session -- python3 bench/e2e/session_collect.py [--smoke]
The program is build/src/tessmarch unless TESSMARCH_BIN names another build.
"""

import argparse
import json
import os
import statistics
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "e2e", "lib"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from board_open_type_drag import generated_document  # noqa: E402
from workspace import SHOWN, CLICK_TEXT, script_dialogs, start_harness, write_file  # noqa: E402

COLLECT_WAIT_MS = 450
WINDOWS = 6

# Every window answers the echo at once, over the shell's events, as a window answers a collect.
INSTALL_ECHO = """
    if (window.__benchEcho) return true;
    window.__benchEcho = true;
    const receive = window.__tessmarchReceive;
    window.__tessmarchReceive = (text) => {
        const m = JSON.parse(text);
        if (m.kind === 'event' && m.event === 'bench:echo-request')
            window.webkit.messageHandlers.ipc.postMessage({cmd: 'event.emit', args: {event: 'bench:echo-response',
                payload: {requestId: m.payload.requestId, label: window.__tessmarchWindowLabel}}});
        return receive(text);
    };
    return true;
"""

# From the request to the last of `count` answers with its id, by sender.
ROUND_TRIP = """
    const [request, response, count, done] = arguments;
    const requestId = `bench-${performance.now()}-${Math.random()}`;
    const seen = new Set();
    const receive = window.__tessmarchReceive;
    let started = 0;
    const finish = (value) => { window.__tessmarchReceive = receive; done(value); };
    const timer = setTimeout(() => finish({ms: null, answered: seen.size}), 10000);
    window.__tessmarchReceive = (text) => {
        const m = JSON.parse(text);
        if (m.kind === 'event' && m.event === response && m.payload && m.payload.requestId === requestId) {
            seen.add(m.source || (m.payload.snapshot && m.payload.snapshot.label) || m.payload.label);
            if (seen.size >= count) { clearTimeout(timer); finish({ms: performance.now() - started, answered: seen.size}); }
        }
        return receive(text);
    };
    started = performance.now();
    window.webkit.messageHandlers.ipc.postMessage({cmd: 'event.emit', args: {event: request, payload: {requestId}}});
"""


def run(cards, rounds):
    harness = start_harness()
    try:
        folder = tempfile.mkdtemp(prefix="bench-", dir=harness.home)
        files = []
        for i in range(WINDOWS):
            path = os.path.join(folder, f"Saga {i + 1}.md")
            write_file(path, generated_document(cards))
            files.append({"path": os.path.basename(path), "window": {"x": 40 * i, "y": 30 * i, "width": 900, "height": 700, "unit": "logical"}})
        session = os.path.join(folder, "saga.session.json")
        write_file(session, json.dumps({"type": "markdown-kanban-session", "version": 1, "description": "",
                                        "createdAt": "2024-01-01T00:00:00Z", "updatedAt": "2024-01-01T00:00:00Z",
                                        "files": files}))
        script_dialogs(harness, session)
        app = harness.launch()
        try:
            app.wait_for(SHOWN, 60)
            app.wait_for(CLICK_TEXT, 20, "button", "Open File")
            deadline = time.monotonic() + 600
            while len(app.window_handles()) < WINDOWS:
                if time.monotonic() > deadline:
                    raise AssertionError("the session's windows did not open")
                time.sleep(0.2)
            main = app.window_handle()
            for handle in app.window_handles():
                app.switch_to(handle)
                app.wait_for("return !!document.querySelector('[data-card-root]')", 600)
                app.execute(INSTALL_ECHO)
            app.switch_to(main)
            collect, echo = [], []
            # One round of each first, uncounted: the windows may still be finishing their first paint.
            for i in range(rounds + 1):
                c = app.execute_async(ROUND_TRIP, "session:collect-request", "session:collect-response", WINDOWS)
                e = app.execute_async(ROUND_TRIP, "bench:echo-request", "bench:echo-response", WINDOWS)
                if c["ms"] is None or e["ms"] is None:
                    raise AssertionError(f"windows answered {c['answered']} collects and {e['answered']} echoes of {WINDOWS}")
                if i > 0:
                    collect.append(c["ms"])
                    echo.append(e["ms"])
        finally:
            app.delete()
            harness.wait_for_program_end(60)
    finally:
        harness.stop()
    return collect, echo


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--smoke", action="store_true", help="a quick run on small documents")
    parser.add_argument("--cards", type=int, help="cards in each document (5000, smoke 200)")
    args = parser.parse_args()
    cards = args.cards or (200 if args.smoke else 5000)
    rounds = 3 if args.smoke else 15
    if "TESSMARCH_BIN" not in os.environ:
        os.environ["TESSMARCH_BIN"] = os.path.join(ROOT, "build", "src", "tessmarch")
    collects, echoes = run(cards, rounds)
    collect, echo = statistics.median(collects), statistics.median(echoes)
    # The page's clock counts whole milliseconds.
    print(f"session_collect ({WINDOWS} windows of {cards} cards, median of {rounds}, slowest in brackets):")
    print(f"  {'emit-and-answer echo':<40} {echo:12.1f} ms  ({max(echoes):.1f})  (baseline)")
    ratio = collect / echo if echo > 0 else float("inf")
    print(f"  {'collect round trip':<40} {collect:12.1f} ms  ({max(collects):.1f})  ratio {ratio:8.2f}")
    print(f"  {'left of the 450 ms collect wait':<40} {COLLECT_WAIT_MS - collect:12.1f} ms  "
          f"({COLLECT_WAIT_MS - max(collects):.1f})")


if __name__ == "__main__":
    main()

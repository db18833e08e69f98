"""Opening documents a stranger's disk may hold, in the real program under Xvfb: a board of
100,000 columns, a card of one 2 MB line and cards of 10,000 nested lists, quotes, brackets and
stars.

Measures, for each document, in one run and one window:
  - the interface's parse of the document (the page's own User Timing measure), the baseline,
  - open to interactive: from the click that chooses the file (the open dialog is scripted) to the
    board drawn and the page answering a posted task without delay,
  - the longest time the page could not run a posted task while opening,
  - the peak memory of the web processes (their VmHWM),
and prints them with each time's ratio to the parse time, and each longest stall against the goal
of a page that never stops answering for a second.

Run inside a D-Bus session, as scripts/bench does:
  dbus-run-session -- python3 bench/e2e/hostile_open.py [--smoke]
The program is build/src/tessmarch unless TESSMARCH_BIN names another build. A document that
does not become interactive within the deadline, whose page passes the memory cap or records no
parse of it, is reported as such and the run goes on.
"""

import argparse
import os
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "e2e", "lib"))
from harness import wait_until  # noqa: E402
from webdriver import WebDriverError  # noqa: E402
from workspace import SHOWN, CLICK_TEXT, answer_next_dialogs, script_dialogs, start_harness  # noqa: E402
from hostile_inputs import huge_documents  # noqa: E402

PARSE_MEASURE = "tessmarch:document-parse"
DEADLINE_S = 300
MEMORY_CAP_KB = 2 * 1024 * 1024
STALL_GOAL_MS = 1000

# From the click on "Open File" to the board drawn and the page idle again; meanwhile the longest
# wait of a posted task.
WATCH_OPEN = """
    const quietMs = 50;
    window.__benchOpen = null;
    window.__benchStall = 0;
    let last = performance.now();
    const tick = () => {
        const now = performance.now();
        window.__benchStall = Math.max(window.__benchStall, now - last);
        last = now;
        if (!window.__benchOpen) setTimeout(tick, 20);
    };
    setTimeout(tick, 20);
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
            if (document.querySelector('[data-column-root]')) idle(performance.now());
            else requestAnimationFrame(poll);
        };
        requestAnimationFrame(poll);
    }, true);
    return true;
"""

PARSE_DURATION = """
    const found = performance.getEntriesByName(arguments[0], 'measure');
    return found.length ? found[found.length - 1].duration : null;
"""


def web_processes(program):
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/stat") as f:
                if int(f.read().rsplit(")", 1)[1].split()[1]) != program:
                    continue
            if os.path.basename(os.readlink(f"/proc/{pid}/exe")).startswith("WebKitWebProcess"):
                found.append(int(pid))
        except OSError:
            continue
    return found


def memory_kb(pids, field):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/status") as f:
                for line in f:
                    if line.startswith(field + ":"):
                        total += int(line.split()[1])
        except OSError:
            continue
    return total


def measure(harness, app, program, path):
    app.execute(WATCH_OPEN)
    answer_next_dialogs(harness, path)
    app.wait_for(CLICK_TEXT, 20, "button", "Open File")
    deadline = time.monotonic() + DEADLINE_S
    while True:
        pids = web_processes(program)
        if memory_kb(pids, "VmRSS") > MEMORY_CAP_KB:
            return {"failed": f"the page passed {MEMORY_CAP_KB // 1024} MiB"}
        if time.monotonic() > deadline:
            return {"failed": f"not interactive after {DEADLINE_S} s"}
        try:
            opened = app.execute("return window.__benchOpen")
        except (WebDriverError, OSError):
            opened = None  # a frozen page does not answer the driver
        if opened:
            break
        time.sleep(0.2)
    try:
        parse = app.wait_for(PARSE_DURATION, 60, PARSE_MEASURE)
    except AssertionError:
        return {"failed": "drawn, but the page recorded no parse of the document"}
    return {
        "parse": parse,
        "interactive": opened["interactive"] - opened["clicked"],
        "stall": app.execute("return window.__benchStall"),
        "peak_kb": memory_kb(web_processes(program), "VmHWM"),
    }


def run(documents):
    results = {}
    harness = start_harness()
    try:
        folder = tempfile.mkdtemp(prefix="bench-", dir=harness.home)
        for label, text in documents:
            path = os.path.join(folder, f"{label.replace(' ', '-')}.md")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            script_dialogs(harness)
            app = harness.launch()
            try:
                app.wait_for(SHOWN, 60)
                [program] = harness.running_programs()
                results[label] = measure(harness, app, program, path)
            finally:
                try:
                    app.delete()
                except (WebDriverError, OSError):
                    pass
                # A page still frozen would hold the next run: its program is ended by its id.
                for pid in harness.running_programs():
                    os.kill(pid, 9)
                wait_until(lambda: not harness.running_programs(), 30, "the program to end")
    finally:
        harness.stop()
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--smoke", action="store_true", help="a quick run on small documents")
    args = parser.parse_args()
    if "TESSMARCH_BIN" not in os.environ:
        os.environ["TESSMARCH_BIN"] = os.path.join(ROOT, "build", "src", "tessmarch")
    documents = list(huge_documents(0.002 if args.smoke else 1.0).items())
    print("hostile_open:")
    for label, m in run(documents).items():
        if "failed" in m:
            print(f"  {label:<28} {m['failed']}")
            continue
        base = m["parse"]
        ratio = (m["interactive"] / base) if base > 0 else float("inf")
        print(f"  {label:<28} parse {base:10.1f} ms (baseline)  open to interactive {m['interactive']:10.1f} ms"
              f"  ratio {ratio:8.2f}  longest stall {m['stall']:8.1f} ms"
              f" ({'within' if m['stall'] < STALL_GOAL_MS else 'above'} the {STALL_GOAL_MS} ms goal)"
              f"  web process peak {m['peak_kb'] / 1024:8.1f} MiB")


if __name__ == "__main__":
    main()

"""The Story Map canvas in the real program under Xvfb: frame times while panning, wheel-zooming
and dragging 50 selected cards of a generated document.

The page records the interval of every animation frame during each interaction; p50 and p95
are printed with their ratio to the page's idle requestAnimationFrame interval measured in the
same run (the goal is p95 at or below 16.7 ms).

Run inside a D-Bus session, as scripts/bench does:
  dbus-run-session -- python3 bench/e2e/story_map_canvas.py [--smoke] [--cards N]
The program is build/src/tessmarch unless TESSMARCH_BIN names another build.
"""

import os
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "e2e", "lib"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_cli import cards_from_arguments  # noqa: E402
from board_open_type_drag import generated_document  # noqa: E402
from webdriver import ELEMENT  # noqa: E402
from workspace import CLICK_TEXT, SHOWN, script_dialogs, start_harness, write_file  # noqa: E402

START_FRAMES = """
    window.__frames = [];
    window.__framesOn = true;
    let last = performance.now();
    const tick = (now) => {
        if (!window.__framesOn) return;
        window.__frames.push(now - last);
        last = now;
        requestAnimationFrame(tick);
    };
    requestAnimationFrame((now) => { last = now; requestAnimationFrame(tick); });
    return true;
"""

STOP_FRAMES = "window.__framesOn = false; return window.__frames;"

IDLE = """
    const done = arguments[0];
    const times = [];
    let last = null;
    const tick = (now) => {
        if (last !== null) times.push(now - last);
        last = now;
        if (times.length < 120) requestAnimationFrame(tick);
        else { times.sort((a, b) => a - b); done(times[Math.floor(times.length / 2)]); }
    };
    requestAnimationFrame(tick);
"""

# One wheel event per frame over the canvas pane, as a wheel turned slowly.
WHEEL = """
    const [count, done] = arguments;
    const pane = document.querySelector('.react-flow__pane');
    const r = pane.getBoundingClientRect();
    let n = 0;
    const step = () => {
        pane.dispatchEvent(new WheelEvent('wheel', {deltaY: n < count / 2 ? -40 : 40, clientX: r.x + r.width / 2,
            clientY: r.y + r.height / 2, bubbles: true, cancelable: true}));
        if (++n < count) requestAnimationFrame(step); else done(true);
    };
    requestAnimationFrame(step);
"""

PANE_RECT = "const r = document.querySelector('.react-flow__pane').getBoundingClientRect(); return {x: r.x, y: r.y, w: r.width, h: r.height};"
ZOOM_IN = """
    const [count, done] = arguments;
    const pane = document.querySelector('.react-flow__pane');
    const board = document.querySelector('[data-map-frame][data-kind="column"]').getBoundingClientRect();
    let n = 0;
    const step = () => {
        const b = document.querySelector('[data-map-frame][data-kind="column"]').getBoundingClientRect();
        pane.dispatchEvent(new WheelEvent('wheel', {deltaY: -120, clientX: b.x + 4, clientY: b.y + 4, bubbles: true, cancelable: true}));
        if (++n < count) requestAnimationFrame(step); else setTimeout(() => done(true), 300);
    };
    void board;
    requestAnimationFrame(step);
"""

# Centres of the card titles inside the canvas pane, top to bottom.
TITLES = """
    const pane = document.querySelector('.react-flow__pane').getBoundingClientRect();
    return [...document.querySelectorAll('[data-map-card] .story-map-card-title')].map((t) => t.getBoundingClientRect())
        .filter((r) => r.width > 2 && r.x > pane.x && r.y > pane.y && r.x + r.width < pane.x + pane.width && r.y + r.height < pane.y + pane.height)
        .map((r) => [r.x + Math.min(r.width / 2, 20), r.y + r.height / 2]);
"""
SELECTED = "return document.querySelectorAll('.react-flow__node.selected[data-id]').length"
MENU_TRIGGER = "return [...document.querySelectorAll('.tm-toolbar-menu-trigger')].find((b) => b.textContent.trim() === arguments[0]) || null;"
PENDING = "return !!document.querySelector('.story-map-review-button')"


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * p))] if ordered else float("nan")


def pointer(app, points, hold_shift=False, pause=16):
    actions = [{"type": "pointerMove", "duration": 0, "origin": "viewport", "x": int(points[0][0]), "y": int(points[0][1])},
               {"type": "pointerDown", "button": 0}, {"type": "pause", "duration": 100}]
    actions += [{"type": "pointerMove", "duration": pause, "origin": "viewport", "x": int(x), "y": int(y)} for x, y in points[1:]]
    actions += [{"type": "pointerUp", "button": 0}]
    sources = [{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": actions}]
    if hold_shift:
        sources.append({"type": "key", "id": "keyboard", "actions": [{"type": "keyDown", "value": "\ue008"}] +
                        [{"type": "pause", "duration": 0}] * (len(actions) - 1) + [{"type": "keyUp", "value": "\ue008"}]})
    app.perform(*sources)


def leave_map(app):
    """Leaves the map as a writer would, so that closing the window closes it (a close request
    on the map only leaves the map): the dragged cards' pending moves are dropped first (History,
    "Discard structure"), else leaving would stop on the question about them."""
    if app.execute(PENDING):
        trigger = app.wait_for(MENU_TRIGGER, 20, "History")
        app.click(trigger[ELEMENT])
        app.wait_for(CLICK_TEXT, 20, "[role='menuitem']:not([data-disabled])", "Discard structure")
        app.wait_for("return !document.querySelector('.story-map-review-button')", 60)
    app.press("ctrl+shift+m")
    app.wait_for("return !document.querySelector('[data-story-map-view]')", 120)


def measured(app, action):
    app.execute(START_FRAMES)
    action()
    return app.execute(STOP_FRAMES)[2:]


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
            app.click(app.find("body"))
            app.press("ctrl+shift+m")
            app.wait_for("return document.querySelectorAll('[data-map-card]').length > 0", 600)
            idle = app.execute_async(IDLE)
            pane = app.execute(PANE_RECT)
            # Closer to the first chapter, where the cards are drawn large enough to point at.
            app.execute_async(ZOOM_IN, 25)
            # Select 50 cards as a writer adds cards to a selection: Ctrl-clicks on their titles.
            titles = app.execute(TITLES)
            for rect in titles[:50]:
                x, y = int(rect[0]), int(rect[1])
                app.perform(
                    {"type": "key", "id": "keyboard", "actions": [{"type": "keyDown", "value": "\ue009"}, {"type": "pause", "duration": 0},
                                                                {"type": "pause", "duration": 0}, {"type": "keyUp", "value": "\ue009"}]},
                    {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
                        {"type": "pointerMove", "duration": 0, "origin": "viewport", "x": x, "y": y},
                        {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}, {"type": "pause", "duration": 0}]})
            selected = app.execute(SELECTED)
            node = app.execute("return document.querySelector('.react-flow__node.selected[data-id] [data-map-card]')")[ELEMENT]
            r = app.rect(node)
            sx, sy = r["x"] + r["width"] / 2, r["y"] + 10
            drag = measured(app, lambda: pointer(app, [(sx, sy)] + [(sx + i * 5, sy + i * 3) for i in range(1, 61)]))
            # Pan across empty canvas beside the board's top edge.
            start = (pane["x"] + 30, pane["y"] + 30)
            pan = measured(app, lambda: pointer(app, [start] + [(start[0] + i * 6, start[1] + i * 4) for i in range(1, 61)]))
            zoom = measured(app, lambda: app.execute_async(WHEEL, 60))
            leave_map(app)
        finally:
            app.delete()
            harness.wait_for_program_end()
    finally:
        harness.stop()
    return idle, selected, {"pan": pan, "wheel zoom": zoom, "drag selected cards": drag}


def main():
    cards = cards_from_arguments(__doc__.splitlines()[0])
    idle, selected, runs = run(cards)
    print(f"story_map_canvas ({cards} cards, {selected} cards dragged):")
    print(f"  {'idle requestAnimationFrame interval':<40} {idle:8.1f} ms  (baseline)")
    for label, frames in runs.items():
        p50, p95 = percentile(frames, 0.5), percentile(frames, 0.95)
        print(f"  {label:<28} p50 {p50:7.1f} ms  ratio {p50 / idle:6.2f}   p95 {p95:7.1f} ms  ratio {p95 / idle:6.2f}   ({len(frames)} frames)")


if __name__ == "__main__":
    main()

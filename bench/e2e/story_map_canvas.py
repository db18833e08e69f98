"""The Story Map canvas in the real program under Xvfb: frame times while panning, wheel-zooming
and dragging 50 selected cards of a generated document.

The map opens on the whole board, seen from so far that only its columns are drawn; one wheel
turn brings the first two chapters close enough to point at, where Shift-clicks select 50 cards
(10 in a smoke run). The page records the interval of every animation frame during each
interaction: the drag of the selected cards and the pan across empty canvas from the first move
to the release, and the wheel over a card amid those drawn while its notches (one a frame) come.
After the drag and after the pan the page settles before the next gesture starts; printed too
are the time from the release to the next frame (the drop's own work holds it) and how long the
page then took to settle. p50 and p95 are printed with their ratio to the page's
idle requestAnimationFrame interval measured in the same run (the goal is p95 at or below
16.7 ms, read as 17 ms when the page's clock gives whole milliseconds, as WebKit's does), and the
idle interval's own p95 beside it; a frame is counted as missed when it took half an idle
interval more. After the map's gestures, once it has rested, the same pan is made over a plain
layer of 40 boxes laid on the canvas, which its pointer moves translate: what this window draws
for a page with nothing of the map in it, the floor under the map's figures. The dragged cards'
moves are discarded and the map left before the window closes, so that the program ends.

Run inside a D-Bus session, as scripts/bench does:
  dbus-run-session -- python3 bench/e2e/story_map_canvas.py [--smoke] [--cards N]
The program is build/src/tessmarch unless TESSMARCH_BIN names another build.
"""

import math
import os
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "e2e", "lib"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_cli import cards_from_arguments  # noqa: E402
from board_open_type_drag import generated_document  # noqa: E402
from webdriver import ELEMENT, WebDriverError  # noqa: E402
from workspace import CLICK_TEXT, SHOWN, script_dialogs, start_harness, write_file  # noqa: E402

# Intervals between animation frames from the first pointer move after a press to the release,
# the frames in which the page moved something under the pointer.
WATCH_GESTURE = """
    window.__frames = {stamps: [], done: false};
    const frames = window.__frames;
    let down = false;
    let recording = false;
    const tick = (stamp) => {
        if (!recording) return;
        frames.stamps.push(stamp);
        requestAnimationFrame(tick);
    };
    const options = {capture: true};
    const onDown = () => { down = true; };
    const onMove = () => {
        if (!down || recording) return;
        recording = true;
        requestAnimationFrame(tick);
    };
    const onUp = () => {
        recording = false;
        // The release's own work (a drop's, say) holds the next frame: the driver hears back
        // only once that work is done, so it is timed here.
        const released = performance.now();
        requestAnimationFrame(() => { frames.afterRelease = performance.now() - released; });
        frames.done = true;
        document.removeEventListener('pointerdown', onDown, options);
        document.removeEventListener('pointermove', onMove, options);
        document.removeEventListener('pointerup', onUp, options);
    };
    document.addEventListener('pointerdown', onDown, options);
    document.addEventListener('pointermove', onMove, options);
    document.addEventListener('pointerup', onUp, options);
    return true;
"""

IDLE = """
    const done = arguments[0];
    const times = [];
    let last = null;
    const tick = (now) => {
        if (last !== null) times.push(now - last);
        last = now;
        if (times.length < 140) requestAnimationFrame(tick);
        else done(times);
    };
    requestAnimationFrame(tick);
"""

# One Ctrl-wheel step per frame over the given point (a zoom whatever the device), in and then out
# again, as a wheel turned steadily; answers the frame timestamps at which the notches were sent.
WHEEL = """
    const [count, x, y, done] = arguments;
    const pane = document.querySelector('.react-flow__pane');
    const stamps = [];
    const step = (stamp) => {
        stamps.push(stamp);
        if (stamps.length > count) { done(stamps); return; }
        pane.dispatchEvent(new WheelEvent('wheel', {deltaY: stamps.length <= count / 2 ? -40 : 40, clientX: x,
            clientY: y, ctrlKey: true, bubbles: true, cancelable: true}));
        requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
"""

# From the call (just after a gesture's release) until two frames in a row come within QUIET_MS
# of each other: the work the release started is done, and the next gesture is measured alone.
SETTLE = """
    const done = arguments[0];
    const quietMs = 20;
    const start = performance.now();
    let last = start;
    let quiet = 0;
    const tick = (now) => {
        quiet = now - last <= quietMs ? quiet + 1 : 0;
        last = now;
        if (quiet >= 2) done(now - start);
        else requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
"""

# A plain layer over the canvas: 40 boxes of text that a held pointer's moves translate, laid on
# PLAIN_AFTER_S seconds after the map's last gesture (right after it, what the map still had to do
# held its frames).
PLAIN_AFTER_S = 5
PLAIN_LAYER = """
    const pane = arguments[0];
    const layer = document.createElement('div');
    layer.id = 'bench-plain-layer';
    layer.style.cssText = `position: fixed; left: ${pane.x}px; top: ${pane.y}px; width: ${pane.w}px;
        height: ${pane.h}px; background: #fff; overflow: hidden; z-index: 2147483647`;
    const content = document.createElement('div');
    content.style.cssText = 'position: absolute; left: 0; top: 0; width: 4000px; height: 4000px';
    for (let i = 0; i < 40; i++) {
        const box = document.createElement('div');
        box.textContent = `Card ${i}`;
        box.style.cssText = `position: absolute; left: ${(i % 8) * 120}px; top: ${Math.floor(i / 8) * 90}px;
            width: 100px; height: 70px; border: 1px solid #bbb`;
        content.appendChild(box);
    }
    layer.appendChild(content);
    let from = null;
    layer.addEventListener('pointerdown', (e) => { from = [e.clientX, e.clientY]; });
    layer.addEventListener('pointermove', (e) => {
        if (from) content.style.transform = `translate(${e.clientX - from[0]}px, ${e.clientY - from[1]}px)`;
    });
    layer.addEventListener('pointerup', () => { from = null; });
    document.body.appendChild(layer);
"""

# A point of the canvas itself, with no card or frame under it, that leaves room for a pan of
# `moves` steps of (4, -2) px inside the canvas; null when the canvas shows none.
EMPTY_POINT = """
    const [moves] = arguments;
    const pane = document.querySelector('.react-flow__pane');
    const r = pane.getBoundingClientRect();
    const middle = r.y + r.height / 2;
    for (let dy = 0; dy < r.height / 2; dy += 10)
        for (const y of [middle - dy, middle + dy]) {
            if (y - moves * 2 < r.y + 10 || y > r.bottom - 10) continue;
            for (let x = r.x + 20; x + moves * 4 < r.right - 10; x += 10)
                if (document.elementFromPoint(x, y) === pane) return [x, y];
        }
    return null;
"""
VIEWPORT = "return document.querySelector('.react-flow__viewport').style.transform"

PANE_RECT = "const r = document.querySelector('.react-flow__pane').getBoundingClientRect(); return {x: r.x, y: r.y, w: r.width, h: r.height};"

# One wheel turn about the first chapter's top-left corner, from the whole board (seen from so
# far that only its columns are drawn) to the zoom asked for: that corner stays where it is.
TO_FIRST_CHAPTER = """
    const target = arguments[0];
    const column = [...document.querySelectorAll('[data-map-frame][data-kind="column"]')]
        .find((e) => e.querySelector('.story-map-frame-title')?.textContent.trim() === 'Chapter 1');
    const at = column.getBoundingClientRect();
    const zoom = Number(/scale\\(([^)]+)\\)/.exec(document.querySelector('.react-flow__viewport').style.transform)[1]);
    // The map's wheel zooms by 2 ** (-deltaY * 0.002) for a Ctrl-wheel in pixels.
    document.querySelector('.react-flow__pane').dispatchEvent(new WheelEvent('wheel', {
        deltaY: -Math.log2(target / zoom) / 0.002, clientX: at.x, clientY: at.y, ctrlKey: true, bubbles: true, cancelable: true}));
    return true;
"""

# The middle of each card drawn whole inside the canvas that the pointer would reach there, top
# to bottom and left to right.
CARD_POINTS = """
    const pane = document.querySelector('.react-flow__pane').getBoundingClientRect();
    return [...document.querySelectorAll('[data-map-card]')].map((card) => [card, card.getBoundingClientRect()])
        .filter(([card, r]) => r.width > 4 && r.height > 4 && r.x > pane.x && r.y > pane.y && r.right < pane.right && r.bottom < pane.bottom
            && card.contains(document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2)))
        .map(([, r]) => [r.x + r.width / 2, r.y + r.height / 2])
        .sort((a, b) => a[1] - b[1] || a[0] - b[0]);
"""
SELECTED = "return document.querySelectorAll('.react-flow__node.selected[data-id]').length"
SELECTED_CARD = "return document.querySelector('.react-flow__node.selected[data-id] [data-map-card]')"
MENU_TRIGGER = "return [...document.querySelectorAll('.tm-toolbar-menu-trigger')].find((b) => b.textContent.trim() === arguments[0]) || null;"
PENDING = "return !!document.querySelector('.story-map-review-button')"
# The node's id and its place on the canvas as React Flow draws it (null once it is drawn no more).
NODE_OF = "return arguments[0].closest('.react-flow__node').getAttribute('data-id')"
TRANSFORM = "return document.querySelector(`.react-flow__node[data-id=\"${arguments[0]}\"]`)?.style.transform ?? null"


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * p))] if ordered else float("nan")


def intervals(stamps):
    return [b - a for a, b in zip(stamps, stamps[1:])]


def mouse(actions):
    return {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": actions}


def measured_gesture(app, points):
    """Presses at the first point, moves through the others one frame apart and releases;
    answers the frame intervals between the first move and the release, and the time from the
    release to the next frame."""
    app.execute(WATCH_GESTURE)
    actions = [{"type": "pointerMove", "duration": 0, "origin": "viewport", "x": int(points[0][0]), "y": int(points[0][1])},
               {"type": "pointerDown", "button": 0}, {"type": "pause", "duration": 50}]
    actions += [{"type": "pointerMove", "duration": 16, "origin": "viewport", "x": int(x), "y": int(y)} for x, y in points[1:]]
    actions += [{"type": "pause", "duration": 50}, {"type": "pointerUp", "button": 0}]
    app.perform(mouse(actions))
    frames = app.wait_for("return window.__frames.done && window.__frames.afterRelease !== undefined && window.__frames", 120)
    return intervals(frames["stamps"]), frames["afterRelease"]


def select_cards(app, count):
    """Adds `count` cards to the selection as a writer does, with Shift held: one click each, the
    next once the page has taken the last (each click redraws the selection of the whole map)."""
    points = app.execute(CARD_POINTS)[:count]
    for done, (x, y) in enumerate(points, 1):
        click_with_shift(app, x, y, done)
    return app.execute(SELECTED)


def click_with_shift(app, x, y, selected_after):
    # A driver that waited too long on a page still busy with the last click gives up on this
    # one: it is made again once the page has settled, unless it arrived after all.
    for attempt in range(3):
        try:
            app.perform(
                {"type": "key", "id": "keyboard", "actions": [{"type": "keyDown", "value": "\ue008"}, {"type": "pause", "duration": 0},
                                                            {"type": "pause", "duration": 0}, {"type": "keyUp", "value": "\ue008"}]},
                mouse([{"type": "pointerMove", "duration": 0, "origin": "viewport", "x": int(x), "y": int(y)},
                       {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}, {"type": "pause", "duration": 0}]))
        except WebDriverError:
            app.execute_async("const done = arguments[0]; setTimeout(() => requestAnimationFrame(() => done(true)), 1000);")
            if app.execute(SELECTED) >= selected_after:
                return
            if attempt == 2:
                raise
            continue
        app.wait_for(SELECTED + " >= arguments[0]", 300, selected_after)
        return


def leave_map(app):
    """Leaves the map as a writer would, so that closing the window closes it (a close request
    on the map only leaves the map): the dragged cards' pending moves are dropped first (History,
    "Discard structure"), else leaving would stop on the question about them."""
    if app.execute(PENDING):
        trigger = app.wait_for(MENU_TRIGGER, 60, "History")
        app.click(trigger[ELEMENT])
        app.wait_for(CLICK_TEXT, 60, "[role='menuitem']:not([data-disabled])", "Discard structure")
        app.wait_for("return !document.querySelector('.story-map-review-button')", 120)
    app.press("ctrl+shift+m")
    app.wait_for("return !document.querySelector('[data-story-map-view]')", 300)


def run(cards, moves, dragged):
    harness = start_harness()
    # A page busy with the whole map answers the driver only once its task is done.
    harness.client.timeout = 600
    try:
        folder = tempfile.mkdtemp(prefix="bench-", dir=harness.home)
        path = os.path.join(folder, "Saga.md")
        write_file(path, generated_document(cards))
        script_dialogs(harness, path)
        app = harness.launch()
        try:
            app.set_script_timeout(600)
            app.wait_for(SHOWN, 60)
            app.wait_for(CLICK_TEXT, 20, "button", "Open File")
            app.wait_for("return !!document.querySelector('[data-card-root]')", 600)
            app.click(app.find("body"))
            app.press("ctrl+shift+m")
            app.wait_for("return document.querySelectorAll('.react-flow__node').length > 0", 600)
            # The first frames still carry the opening of the map.
            idle = app.execute_async(IDLE)[20:]
            pane = app.execute(PANE_RECT)
            # Close enough to the first chapter to see and point at two columns of 25 cards.
            app.wait_for(TO_FIRST_CHAPTER, 60, 0.09)
            app.wait_for("return document.querySelectorAll('[data-map-card]').length >= arguments[0]", 300, dragged)
            selected = select_cards(app, dragged)
            card = app.execute(SELECTED_CARD)
            r = app.rect(card[ELEMENT])
            dragged_id = app.execute(NODE_OF, card)
            before = app.execute(TRANSFORM, dragged_id)
            sx, sy = r["x"] + r["width"] / 2, r["y"] + r["height"] / 2
            drag, drag_release = measured_gesture(app, [(sx, sy)] + [(sx + i * 4, sy + i * 2) for i in range(1, moves + 1)])
            if app.execute(TRANSFORM, dragged_id) == before:
                raise SystemExit("the selected cards were not dragged")
            drop = app.execute_async(SETTLE)
            # Across empty canvas: a press on a card or frame would drag it instead.
            start = app.execute(EMPTY_POINT, moves)
            if start is None:
                raise SystemExit("the canvas shows no empty place to pan from")
            view = app.execute(VIEWPORT)
            pan, pan_release = measured_gesture(app, [start] + [(start[0] + i * 4, start[1] - i * 2) for i in range(1, moves + 1)])
            if app.execute(VIEWPORT) == view:
                raise SystemExit("the canvas was not panned")
            pan_end = app.execute_async(SETTLE)
            # About a card in the middle of those drawn, so that the wheel zooms into the cards.
            cards_drawn = app.execute(CARD_POINTS)
            at = cards_drawn[len(cards_drawn) // 2] if cards_drawn else (pane["x"] + pane["w"] / 2, pane["y"] + pane["h"] / 2)
            zoom = intervals(app.execute_async(WHEEL, moves, at[0], at[1]))
            # Once the map has done what its gestures left it (a held analysis, the map's save), the
            # plain layer is laid on and drawn until the window rests: the pan then times its moves alone.
            time.sleep(PLAIN_AFTER_S)
            app.execute(PLAIN_LAYER, pane)
            app.execute_async(SETTLE)
            corner = (pane["x"] + 40, pane["y"] + pane["h"] - 40)
            plain, _ = measured_gesture(app, [corner] + [(corner[0] + i * 4, corner[1] - i * 2) for i in range(1, moves + 1)])
            app.execute("document.getElementById('bench-plain-layer').remove()")
            leave_map(app)
        finally:
            app.delete()
            harness.wait_for_program_end(120)
    finally:
        harness.stop()
    return (idle, selected, plain, {"pan": pan, "wheel zoom": zoom, "drag selected cards": drag},
            {"the drop": drop, "the pan's end": pan_end}, {"the drop": drag_release, "the pan's end": pan_release})


GOAL_MS = 16.7


def clock_step(intervals):
    """1 ms when the page's clock gave whole milliseconds only (WebKit rounds its frame stamps so),
    else 0: a steady 60 Hz then reads 16 and 17 ms, and 17 is the nearest it can come to 16.7."""
    return 1.0 if all(float(v).is_integer() for v in intervals) else 0.0


def main():
    cards = cards_from_arguments(__doc__.splitlines()[0])
    smoke = "--smoke" in sys.argv
    moves = 20 if smoke else 60
    idle, selected, plain, runs, settles, releases = run(cards, moves, 10 if smoke else 50)
    print(f"story_map_canvas ({cards} cards, {selected} cards dragged, {moves} moves or notches each):")
    step = clock_step(idle + plain + [v for frames in runs.values() for v in frames])
    goal = math.ceil(GOAL_MS / step) * step if step else GOAL_MS
    idle_p95 = percentile(idle, 0.95)
    idle = percentile(idle, 0.5)
    print(f"  {'idle requestAnimationFrame interval':<40} {idle:8.1f} ms  (baseline)")
    # The idle page's own spread: a gesture's p95 cannot come below it.
    print(f"  {'idle interval p95':<40} {idle_p95:8.1f} ms  ratio {idle_p95 / idle:6.2f}")
    def row(label, frames):
        p50, p95 = percentile(frames, 0.5), percentile(frames, 0.95)
        # A frame that took half an interval more than idle ones missed its turn on the screen.
        missed = sum(1 for v in frames if v >= 1.5 * idle)
        print(f"  {label:<28} p50 {p50:7.1f} ms  ratio {p50 / idle:6.2f}   p95 {p95:7.1f} ms  ratio {p95 / idle:6.2f}"
              f"   ({len(frames)} frames, {missed} missed)")
        return p95

    plain_p95 = row("pan of a plain layer", plain)
    met = []
    for label, frames in runs.items():
        p95 = row(label, frames)
        met.append(f"{label} {'met' if p95 <= goal else 'not met'}")
    for label, ms in releases.items():
        print(f"  {'first frame after ' + label:<40} {ms:8.1f} ms  ratio {ms / idle:6.2f}")
    for label, ms in settles.items():
        print(f"  {'then settled after ' + label:<40} {ms:8.1f} ms  ratio {ms / idle:6.2f}")
    clock = f", {goal:g} ms on a clock of whole milliseconds" if step else ""
    print(f"  goal p95 <= {GOAL_MS} ms{clock}: {', '.join(met)}"
          f" (the plain layer's pan: {'met' if plain_p95 <= goal else 'not met'})")


if __name__ == "__main__":
    main()

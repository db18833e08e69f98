"""End-to-end test of the linear view's story path drawn on the map in the real window: once the
writer reads the story path, the cards on it carry their step numbers and the options of its
last branch are marked; clicking an option's connection takes that route; and the map closed
and opened again draws the same connections."""

import json
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import wait_until  # noqa: E402
from story_map_steps import ANALYSED, MAP_SHOWN, StoryMapSteps  # noqa: E402
from workspace import WorkspaceTestCase, artifact, start_harness  # noqa: E402

harness = None

DOCUMENT = (
    "# Tale\n\n"
    "## Act One\n\n"
    "* Opening ::#story ::#story/start ::#id/open\n"
    "* Meeting ::#story ::#id/meet ::#from/open\n"
    "* Crossroads ::#story ::#id/cross ::#from/meet ::#type/choice ::#choice/s/storm/Brave ::#choice/c/calm/Wait\n\n"
    "## Act Two\n\n"
    "* Storm ::#story ::#id/storm ::#type/ending\n"
    "* Calm ::#story ::#id/calm ::#type/ending\n"
)

# Card title → its step numbers, for the cards carrying a story path badge.
BADGES = """
    const out = {};
    for (const node of document.querySelectorAll('.react-flow__node-mapCard')) {
        const badge = node.querySelector('.story-map-path-badge');
        const title = node.querySelector('.story-map-card-title');
        if (badge && title) out[title.textContent.trim()] = badge.getAttribute('data-path-steps');
    }
    return out;
"""

# Titles of the cards marked as a possible next outcome.
NEXT_MARKS = """
    return [...document.querySelectorAll('.react-flow__node-mapCard')]
        .filter((node) => node.querySelector('[data-path-next]'))
        .map((node) => node.querySelector('.story-map-card-title').textContent.trim()).sort();
"""

# The ids of the connections drawn, sorted.
DRAWN_EDGES = "return [...document.querySelectorAll('.react-flow__edge')].map((e) => e.getAttribute('data-id')).sort()"

# A point on the option's connection a third of the way along, in viewport pixels: the middle
# carries the caption, which takes clicks of its own.
OPTION_POINT = """
    const path = [...document.querySelectorAll('[data-path-option-edge]')]
        .find((p) => p.getAttribute('data-path-option-edge').endsWith(arguments[0]));
    if (!path) return null;
    // The canvas is placed by CSS transforms, which the SVG's own matrices leave out: the path's
    // box on screen against its box in its own units gives the scale.
    const at = path.getPointAtLength(path.getTotalLength() / 3);
    const own = path.getBBox();
    const box = path.getBoundingClientRect();
    const sx = own.width > 0 ? box.width / own.width : 1;
    const sy = own.height > 0 ? box.height / own.height : sx;
    return {x: Math.round(box.left + (at.x - own.x) * sx), y: Math.round(box.top + (at.y - own.y) * sy)};
"""


def setUpModule():
    global harness
    harness = start_harness()
    WorkspaceTestCase.harness = harness


def tearDownModule():
    harness.stop()


class StoryPathOnTheMap(StoryMapSteps, WorkspaceTestCase):
    def setUp(self):
        super().setUp()
        self.new_story_document("story-path-", "Tale.md", DOCUMENT)

    def settled_option_point(self, edge_suffix):
        """Where to click the option's connection, once two reads a moment apart agree: on a slow
        machine the canvas may still be fitting its view."""
        seen = {"last": None}

        def still():
            now = self.app.execute(OPTION_POINT, edge_suffix)
            agreed = now is not None and now == seen["last"]
            seen["last"] = now
            return agreed
        wait_until(still, 30, "the option's connection standing still")
        return seen["last"]

    def test_the_story_path_is_drawn_on_the_cards_and_a_clicked_option_takes_its_route(self):
        self.keep_side_panels_closed()
        self.open_story_document("Tale.md", "Opening")
        self.show_story_map()
        connections = self.app.wait_for(f"const ids = (() => {{ {DRAWN_EDGES} }})(); return ids.length === 4 ? ids : null", 60)

        self.read_sequence("path")
        try:
            self.app.wait_for("""
                const b = (() => { %s })();
                return b.Opening === '1' && b.Meeting === '2' && b.Crossroads === '3';
            """ % BADGES, 60)
            self.assertEqual(self.app.wait_for(NEXT_MARKS, 30), ["Calm", "Storm"])
        finally:
            self.app.screenshot(artifact("story-path-badges.png"))
        self.assertEqual(self.app.execute(BADGES), {"Opening": "1", "Meeting": "2", "Crossroads": "3"})
        self.assertEqual(self.app.execute(
            "return document.querySelector('.story-map-path-badge').getAttribute('title')"), "Story path: 1")
        self.wait_for_text("Choose a branch")

        # Clicking the connection of the "Wait" option continues the path to Calm.
        point = self.settled_option_point(":outcome:c")
        self.app.perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            {"type": "pointerMove", "duration": 0, "origin": "viewport", "x": point["x"], "y": point["y"]},
            {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]})
        try:
            self.app.wait_for("return (() => { %s })().Calm === '4'" % BADGES, 30)
        finally:
            self.app.screenshot(artifact("story-path-chosen.png"))
        self.assertEqual(self.app.execute(NEXT_MARKS), [])
        self.wait_for_text("End of path")
        passages = self.app.execute("return [...document.querySelectorAll('.story-map-passage-text')].map((p) => p.textContent.trim())")
        self.assertEqual(passages, ["Opening", "Meeting", "Crossroads", "Calm"])

        # Closed and opened again, the map draws the same connections.
        self.app.press("ctrl+shift+m")
        self.app.wait_for("return !document.querySelector('[data-story-map-view]')", 60)
        self.app.press("ctrl+shift+m")
        self.app.wait_for(MAP_SHOWN, 60)
        self.app.wait_for(ANALYSED, 60)
        try:
            self.app.wait_for(f"return JSON.stringify((() => {{ {DRAWN_EDGES} }})()) === arguments[0]", 60, json.dumps(connections, separators=(",", ":")))
        finally:
            self.app.screenshot(artifact("story-path-reopened.png"))


if __name__ == "__main__":
    unittest.main()

"""End-to-end tests of story connections on the map in the real window: a connection dragged from
one story card's port onto another is written into the cards' tags, and one dropped on empty
canvas asks for the connected card it should lead to."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from webdriver import ELEMENT, WebDriverError  # noqa: E402
from story_map_steps import StoryMapSteps  # noqa: E402
from workspace import WorkspaceTestCase, artifact, read_file, start_harness  # noqa: E402

harness = None

DOCUMENT = (
    "# Tale\n\n"
    "## Act One\n\n"
    "* Opening ::#story ::#story/start\n"
    "* Meeting ::#story\n\n"
    "## Act Two\n\n"
    "* Storm ::#story\n"
)

# The canvas node of the card titled arguments[0].
CARD_NODE = """
    for (const el of document.querySelectorAll('[data-map-card]')) {
        const t = el.querySelector('.story-map-card-title');
        if (t && t.textContent.trim() === arguments[0]) return el.closest('.react-flow__node');
    }
    return null;
"""

# The output port of the card titled arguments[0].
OUTPUT_PORT = """
    for (const el of document.querySelectorAll('[data-map-card]')) {
        const t = el.querySelector('.story-map-card-title');
        if (t && t.textContent.trim() === arguments[0]) {
            return el.closest('.react-flow__node').querySelector('.story-map-port[data-port-kind="output"]');
        }
    }
    return null;
"""

# The connections drawn, as pairs of card ids.
DRAWN_EDGES = "return [...document.querySelectorAll('.react-flow__edge')].map((e) => e.getAttribute('aria-label') || '')"


def card_block(text, title):
    """The card's lines in the Markdown file: its item line and the indented lines under it."""
    lines = text.splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("* " + title))
    block = [lines[start]]
    for line in lines[start + 1:]:
        if line.startswith("* ") or line.startswith("#"):
            break
        block.append(line)
    return "\n".join(block)


def setUpModule():
    global harness
    harness = start_harness()
    WorkspaceTestCase.harness = harness


def tearDownModule():
    harness.stop()


class StoryConnections(StoryMapSteps, WorkspaceTestCase):
    def setUp(self):
        super().setUp()
        self.new_story_document("story-tools-", "Tale.md", DOCUMENT)

    def open_map(self):
        self.open_story_document("Tale.md", "Opening")
        # Connections wait for the story analysis of what is shown.
        self.show_story_map()
        self.app.wait_for(OUTPUT_PORT, 30, "Opening")

    def card(self, title):
        # The node can be drawn again between finding it and handing it back: ask again.
        for attempt in range(3):
            try:
                return self.app.wait_for(CARD_NODE, 30, title)[ELEMENT]
            except WebDriverError:
                if attempt == 2:
                    raise

    def save(self):
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-save"}), None)


    def test_a_connection_dragged_onto_another_card_is_written_into_the_file(self):
        self.open_map()
        before = len(self.app.execute(DRAWN_EDGES))
        port = self.app.wait_for(OUTPUT_PORT, 30, "Opening")[ELEMENT]
        self.app.drag(port, self.card("Storm"), steps=16)
        try:
            self.app.wait_for(f"return document.querySelectorAll('.react-flow__edge').length > {before}", 30)
        except AssertionError:
            self.app.screenshot(artifact("story-tools-connect-failed.png"))
            raise
        self.save()
        self.wait_on_disk("the connection in the file", lambda: "from/" in read_file(self.path))
        text = read_file(self.path)
        storm = card_block(text, "Storm")
        opening = card_block(text, "Opening")
        # The source card gets a story id, and the target names it as where it comes from.
        ident = re.search(r"#id/([\w\"-]+)", opening)
        self.assertIsNotNone(ident, text)
        self.assertRegex(storm, r"#from/\"?" + re.escape(ident.group(1).strip('"')))
        self.app.screenshot(artifact("story-tools-connected.png"))

    def test_a_connection_dropped_on_empty_canvas_creates_the_connected_card(self):
        self.open_map()
        port = self.app.wait_for(OUTPUT_PORT, 30, "Storm")[ELEMENT]
        at = self.app.rect(port)
        pane = self.app.rect(self.app.wait_for("return document.querySelector('.story-map-canvas-pane')", 20)[ELEMENT])
        # Below and right of the card, inside the canvas where no card is drawn.
        x = min(at["x"] + 120, pane["x"] + pane["width"] - 40)
        y = min(at["y"] + 220, pane["y"] + pane["height"] - 40)
        self.app.drag(port, port, steps=16, target_offset=(int(x - at["x"]), int(y - at["y"])))
        self.app.wait_for("return !!document.querySelector('.story-connected-card-dialog')", 30)
        self.wait_for_text("Create connected card")
        field = self.app.wait_for("return document.querySelector('.story-connected-card-dialog input[type=\"text\"]')", 20)[ELEMENT]
        # Keys typed while the dialog is still taking focus can be lost on a loaded machine: type
        # until the field holds the whole title.
        for _ in range(3):
            self.app.click(field)
            self.app.press("ctrl+a")
            self.app.type_text("Harbour")
            if self.app.execute("return arguments[0].value", {ELEMENT: field}) == "Harbour":
                break
        self.assertEqual(self.app.execute("return arguments[0].value", {ELEMENT: field}), "Harbour")
        self.click_text("Create", ".story-connected-card-dialog button")
        self.app.wait_for("return !document.querySelector('.story-connected-card-dialog')", 30)
        try:
            self.card("Harbour")
        except AssertionError:
            self.app.screenshot(artifact("story-tools-created-failed.png"))
            raise
        self.save()
        self.wait_on_disk("the new card in the file", lambda: "Harbour" in read_file(self.path))
        text = read_file(self.path)
        act_two = text.split("## Act Two")[1]
        self.assertIn("Harbour", act_two)
        self.assertIn("#from/", card_block(text, "Harbour"), text)


if __name__ == "__main__":
    unittest.main()

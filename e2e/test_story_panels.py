"""End-to-end tests of the story panels beside the map in the real window: Story Health naming
the two cards that share a story id, and the Story Inspector turning a card into a Choice with a
new option, written into the saved file."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from webdriver import ELEMENT  # noqa: E402
from story_map_steps import StoryMapSteps  # noqa: E402
from workspace import SET_FIELD, WorkspaceTestCase, artifact, read_file, start_harness, write_file  # noqa: E402

harness = None

DOCUMENT = (
    "# Tale\n\n"
    "## Act One\n\n"
    "* Gate ::#story ::#story/start ::#id/gate\n"
    "* Gate again ::#story ::#id/gate\n\n"
    "## Act Two\n\n"
    "* Road ::#story ::#id/road\n"
)


def setUpModule():
    global harness
    harness = start_harness()
    WorkspaceTestCase.harness = harness


def tearDownModule():
    harness.stop()


class StoryPanels(StoryMapSteps, WorkspaceTestCase):
    def setUp(self):
        super().setUp()
        self.folder = tempfile.mkdtemp(prefix="panels-", dir=harness.home)
        self.path = os.path.join(self.folder, "Tale.md")
        write_file(self.path, DOCUMENT)

    def open_map(self):
        self.open_story_document("Tale.md", "Road")
        self.show_story_map()

    def set_field(self, selector, value):
        self.app.wait_for("return !!document.querySelector(arguments[0])", 30, selector)
        self.assertTrue(self.app.execute(SET_FIELD, selector, value))

    def test_story_health_names_both_cards_sharing_an_id(self):
        self.open_map()
        self.app.click(self.app.find(".story-map-health"))
        self.app.wait_for("return !!document.querySelector('[data-story-health-panel]')", 30)
        texts = self.app.wait_for("""
            const panel = document.querySelector('[data-story-health-panel]');
            const entries = [...panel.querySelectorAll('.story-health-entry')].filter((e) => e.textContent.includes('Story ID “gate” is used by 2 cards.'));
            return entries.length ? entries.map((e) => e.textContent) : null;
        """, 30)
        self.assertEqual(len(texts), 1)
        self.assertIn("Tale / Act One · card 1: “Gate”", texts[0])
        self.assertIn("Tale / Act One · card 2: “Gate again”", texts[0])
        self.assertIn("Show affected cards (2)", texts[0])
        self.app.screenshot(artifact("story-panels-health.png"))

    def test_an_inspector_edit_reaches_the_file(self):
        self.open_map()
        # The inspector is one of the panels a new map shows; the writer may have closed it.
        if not self.app.execute("return !!document.querySelector('[data-story-inspector]')"):
            self.menu_item("Panels", "Story Inspector")
        self.app.wait_for("return !!document.querySelector('[data-story-inspector]')", 30)
        road = self.app.wait_for("""
            return [...document.querySelectorAll('.story-map-card-title')].find((t) => t.textContent.trim() === 'Road') || null;
        """, 30)
        # On a small canvas the card's ports can cover its title; the card itself takes the click.
        card = self.app.execute("return arguments[0].closest('.react-flow__node')", road)
        self.app.click(card[ELEMENT])
        self.app.wait_for("return !!document.querySelector('[data-inspected-card] select')"
                          " && document.querySelector('[data-inspected-card]').textContent.includes('Road')", 30)
        # On a loaded machine the story analysis may still be answering and the change be refused
        # meanwhile; the writer would choose again, and so does the test.
        for attempt in range(4):
            self.set_field("[data-inspected-card] select", "choice")
            try:
                self.app.wait_for("return !!document.querySelector('.story-choice-new')", 15)
                break
            except AssertionError:
                if attempt == 3:
                    self.app.screenshot(artifact("story-panels-no-choice.png"))
                    raise
        self.set_field(".story-choice-new label:nth-of-type(1) input", "Walk on")
        self.app.click(self.app.find(".story-choice-new input[type='checkbox']"))
        self.set_field(".story-choice-new label:nth-of-type(3) input", "Crossroads")
        self.click_text("Add option", ".story-choice-new button", timeout=30)
        self.app.wait_for("""
            return [...document.querySelectorAll('.story-map-card-title')].some((t) => t.textContent.trim() === 'Crossroads');
        """, 30)
        self.app.screenshot(artifact("story-panels-inspector.png"))
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-save"}), None)

        def road():
            # The card up to the next card; its tags may follow on their own line.
            return read_file(self.path).split("* Road", 1)[1].split("\n* ", 1)[0]
        self.wait_on_disk("the choice on the saved card", lambda: "::#type/choice" in road() and '"Walk on"' in road())
        self.assertIn("Crossroads", read_file(self.path))


if __name__ == "__main__":
    unittest.main()

"""End-to-end tests of the story panels beside the map in the real window: Story Health naming
the two cards that share a story id, the Story Inspector turning a card into a Choice with a
new option, and a background added in the Library and chosen for a scene, written into the
saved file."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from webdriver import ELEMENT  # noqa: E402
from story_map_steps import StoryMapSteps  # noqa: E402
from workspace import SET_FIELD, WorkspaceTestCase, answer_next_dialogs, artifact, read_file, start_harness  # noqa: E402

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
        self.new_story_document("panels-", "Tale.md", DOCUMENT)

    def open_map(self):
        self.open_story_document("Tale.md", "Road")
        self.show_story_map()

    def set_field(self, selector, value):
        self.app.wait_for("return !!document.querySelector(arguments[0])", 30, selector)
        self.assertTrue(self.app.execute(SET_FIELD, selector, value))

    def show_panel(self, marker, title, instead=None):
        """Shows one story panel; `instead` (marker, title) names a panel closed first, since a
        small window has room for one of them only."""
        present = "return !!document.querySelector(arguments[0])"
        if instead and self.app.execute(present, instead[0]):
            self.menu_item("Panels", instead[1])
            self.app.wait_for("return !document.querySelector(arguments[0])", 30, instead[0])
        try:
            self.app.wait_for(present, 5, marker)
        except AssertionError:
            # A new map shows the story panels; the writer may have closed this one.
            self.menu_item("Panels", title)
            self.app.wait_for(present, 30, marker)

    def select_card(self, title):
        found = self.app.wait_for("""
            return [...document.querySelectorAll('.story-map-card-title')].find((t) => t.textContent.trim() === arguments[0]) || null;
        """, 30, title)
        # On a small canvas the card's ports can cover its title; the card itself takes the click.
        card = self.app.execute("return arguments[0].closest('.react-flow__node')", found)
        self.app.click(card[ELEMENT])
        self.app.wait_for("return !!document.querySelector('[data-inspected-card] select')"
                          " && document.querySelector('[data-inspected-card]').textContent.includes(arguments[0])", 30, title)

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

    def test_a_background_added_in_the_library_stages_a_scene(self):
        image = os.path.join(self.folder, "forest.png")
        with open(image, "wb") as out:
            out.write(bytes.fromhex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"
                                    "1f15c4890000000d49444154789c6360000002000001e221bc330000000049454e44ae426082"))
        self.open_map()
        self.show_panel("[data-story-library]", "Library", ("[data-story-inspector]", "Story Inspector"))
        form = "[data-library-add='background']"
        self.set_field(f"{form} input", "Forest")
        answer_next_dialogs(self.harness, image)
        self.click_text("Choose image…", f"{form} button", timeout=30)
        imported = self.app.wait_for("""
            const shown = document.querySelector(arguments[0] + ' .story-panel-muted');
            return shown && shown.textContent.endsWith('.png') ? shown.textContent : null;
        """, 30, form)
        self.click_text("Add", f"{form} button[type='submit']")
        self.app.wait_for("return !!document.querySelector('[data-library-entry=\"bg:forest\"]')", 30)

        self.show_panel("[data-story-inspector]", "Story Inspector", ("[data-story-library]", "Library"))
        self.select_card("Road")
        self.app.wait_for("""
            return [...document.querySelectorAll('[data-inspected-card] .story-inspector-scene select option')].some((o) => o.value === 'forest');
        """, 30)
        self.set_field("[data-inspected-card] .story-inspector-scene select", "forest")
        self.app.screenshot(artifact("story-panels-library-background.png"))
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-save"}), None)
        self.wait_on_disk("the background declared and staged in the saved file", lambda: (
            f'vn/asset/bg/forest/"{imported}"' in read_file(self.path) and "vn/scene/forest" in read_file(self.path).split("* Road", 1)[1]))
        # The image was copied into the document's assets, under the name the declaration uses.
        copies = [os.path.join(d, imported) for d, _, files in os.walk(os.path.join(self.folder, "assets")) if imported in files]
        self.assertEqual(len(copies), 1, copies)


if __name__ == "__main__":
    unittest.main()

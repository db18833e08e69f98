"""End-to-end tests of the workspace tools in the real window, as a writer uses them: the command
palette (a card command run on the focused card, "Save now" run by name and then listed first
under "Recent")."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from webdriver import ELEMENT  # noqa: E402
from workspace import WorkspaceTestCase, artifact, read_file, start_harness, write_file  # noqa: E402

harness = None

DOCUMENT = """\
---
auto_save: false
---

# My Board

## To Do

* Opening scene
* Second scene

## Done

* Finished scene

## Archive

"""

CARD_WITH_TEXT = """
    return [...document.querySelectorAll('[data-card-root]')]
        .find((card) => card.innerText.includes(arguments[0])) || null;
"""

PALETTE = "[data-command-palette]"

# The palette's rows as shown: group heading and command id of each.
PALETTE_ROWS = """
    return [...document.querySelectorAll('[data-command-palette] [cmdk-group]')].map((g) => ({
        heading: g.querySelector('[cmdk-group-heading]')?.textContent || '',
        ids: [...g.querySelectorAll('[cmdk-item]')].map((i) => i.dataset.commandId)}));
"""


def setUpModule():
    global harness
    harness = start_harness()
    ToolsTestCase.harness = harness


def tearDownModule():
    harness.stop()


class ToolsTestCase(WorkspaceTestCase):
    document = DOCUMENT

    def setUp(self):
        super().setUp()
        name = self.id().rsplit(".", 1)[-1]
        self.path = os.path.join(harness.home, "stories", f"{name}.md")
        write_file(self.path, self.document)
        self.open_file(self.path)
        self.wait_for_title(os.path.basename(self.path))
        self.app.wait_for("return !!document.querySelector('[data-card-root]')")
        self.addCleanup(lambda: self.app.screenshot(artifact(f"tools-{name}-end.png")))

    def card(self, text):
        found = self.app.wait_for(CARD_WITH_TEXT, 20, text)
        return next(iter(found.values()))

    def click_at(self, element):
        r = self.app.settled_rect(element)
        x, y = int(r["x"] + r["width"] / 2), int(r["y"] + min(r["height"] / 2, 20))
        self.app.perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            {"type": "pointerMove", "duration": 0, "origin": "viewport", "x": x, "y": y},
            {"type": "pointerDown", "button": 0}, {"type": "pause", "duration": 40}, {"type": "pointerUp", "button": 0}]})

    def focus_card(self, text):
        card = self.card(text)
        self.click_at(card)
        self.app.wait_for("return document.activeElement?.closest('[data-card-root]') === arguments[0]", 10,
                          {ELEMENT: card})
        return card

    def wait_for_file(self, condition, what, timeout=20.0):
        deadline = time.monotonic() + timeout
        while not condition(read_file(self.path)):
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}; the file holds:\n{read_file(self.path)}")
            time.sleep(0.1)

    def open_palette(self):
        self.app.press("ctrl+shift+p")
        self.app.wait_for(f"return document.activeElement?.closest('{PALETTE}') !== null", 10)

    def run_from_palette(self, query, command_id):
        self.open_palette()
        self.app.type_text(query)
        self.app.wait_for(f"return document.querySelector('{PALETTE} [cmdk-item][data-selected=\"true\"]')"
                          f"?.dataset.commandId === arguments[0]", 10, command_id)
        self.app.press("enter")
        self.app.wait_for(f"return !document.querySelector('{PALETTE}')", 10)


class CommandPalette(ToolsTestCase):
    def test_commands_run_by_name_and_the_last_one_is_listed_first_under_recent(self):
        # A card command acts on the focused card.
        self.focus_card("Second scene")
        self.run_from_palette("move card up", "moveItemUp")
        self.app.wait_for("""
            const cards = [...document.querySelectorAll('[data-card-root]')].map((c) => c.innerText);
            return cards.findIndex((t) => t.includes('Second scene')) < cards.findIndex((t) => t.includes('Opening scene'));
        """, 10)
        # "Save now" by name writes the file.
        self.assertNotIn("* Second scene\n* Opening scene", read_file(self.path))
        self.run_from_palette("save now", "saveNow")
        self.wait_for_file(lambda text: "* Second scene\n* Opening scene" in text, "the moved card saved")
        # Opened again, the palette shows it first under "Recent".
        self.open_palette()
        rows = self.app.wait_for(PALETTE_ROWS, 10)
        self.assertEqual(rows[0]["heading"], "Recent")
        self.assertEqual(rows[0]["ids"][0], "saveNow")
        self.app.screenshot(artifact("tools-palette.png"))
        # A word found nowhere leaves nothing but the empty notice.
        self.app.type_text("zzqx")
        self.app.wait_for("return document.querySelector('[cmdk-empty]')?.textContent === 'No matching commands.'", 10)
        self.app.press("escape")
        self.app.wait_for(f"return !document.querySelector('{PALETTE}')", 10)


if __name__ == "__main__":
    unittest.main()

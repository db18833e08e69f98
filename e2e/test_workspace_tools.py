"""End-to-end tests of the workspace tools in the real window, as a writer uses them: the command
palette (a card command run on the focused card, "Save now" run by name and then listed first
under "Recent"), and find and replace across cards of two columns and a tag (the counter, a match
scrolled out of view revealed, Replace all undone in one step, the saved file), and the side panel
(a board added, renamed, dragged and deleted), and the outline (cards moved to another column by
keyboard and by drag)."""

import os
import json
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from webdriver import ELEMENT  # noqa: E402
from pointer import click_at  # noqa: E402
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
        click_at(self.app, element)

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

    def screenshot(self, name):
        """A picture once the page has drawn two more frames."""
        self.app.execute_async("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));")
        self.app.screenshot(artifact(name))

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
        self.screenshot("tools-palette.png")
        # A word found nowhere leaves nothing but the empty notice.
        self.app.type_text("zzqx")
        self.app.wait_for("return document.querySelector('[cmdk-empty]')?.textContent === 'No matching commands.'", 10)
        self.app.press("escape")
        self.app.wait_for(f"return !document.querySelector('{PALETTE}')", 10)


FILLER = "\n".join(f"* Filler scene {i}\n  with a second line of text" for i in range(1, 31))
FIND_DOCUMENT = f"""\
---
auto_save: false
---

# My Board

## To Do

* The lantern is lit #lantern
{FILLER}
* Deep down a lantern waits

## Done

* Another lantern here

## Archive

"""

# Whether the card lies inside its column's visible part.
CARD_IN_VIEW = """
    const card = arguments[0];
    const area = card.closest('[data-column-scroll]');
    const a = area.getBoundingClientRect(), c = card.getBoundingClientRect();
    return c.top >= a.top - 1 && c.bottom <= a.bottom + 1;
"""


class FindAndReplace(ToolsTestCase):
    document = FIND_DOCUMENT

    def counter(self):
        return self.app.execute("return document.querySelector('[data-find-counter]')?.textContent || null")

    def test_find_steps_through_cards_and_tags_and_replace_all_undoes_in_one_step(self):
        self.focus_card("The lantern is lit")
        self.app.press("ctrl+alt+f")
        self.app.wait_for("return document.activeElement?.closest('[data-find-replace]') !== null", 10)
        self.app.type_text("lantern")
        # Card text and tag: the first card's text and tag, the deep card, the other column.
        self.app.wait_for("return document.querySelector('[data-find-counter]')?.textContent === '1 of 4'", 10)
        self.assertTrue(self.app.wait_for(
            "return typeof CSS !== 'undefined' && CSS.highlights && CSS.highlights.get('find-results')?.size > 0", 10))
        self.screenshot("tools-find-highlights.png")
        deep = self.card("Deep down a lantern waits")
        self.assertFalse(self.app.execute(CARD_IN_VIEW, {ELEMENT: deep}))
        # Enter goes on: the tag, then the deep card, which is scrolled into view.
        self.app.press("enter")
        self.app.wait_for("return document.querySelector('[data-find-counter]')?.textContent === '2 of 4'", 10)
        self.app.press("enter")
        self.app.wait_for("return document.querySelector('[data-find-counter]')?.textContent === '3 of 4'", 10)
        self.app.wait_for(CARD_IN_VIEW, 10, {ELEMENT: deep})
        # Replace all changes every card, the tag included.
        replace_field = self.app.find("[data-find-replace] input[placeholder='Replace with...']")
        self.app.click(replace_field)
        self.app.type_text("lamp")
        self.click_text("Replace all", "[data-find-replace] button")
        self.app.wait_for("return document.querySelector('[data-find-counter]')?.textContent === 'No results'", 10)
        self.app.wait_for("""return [...document.querySelectorAll('[data-card-root]')].filter((c) => c.innerText.includes('lamp')).length === 3""", 10)
        # Escape closes the panel and the highlights go with it.
        self.app.press("escape")
        self.app.wait_for("return !document.querySelector('[data-find-replace]')", 10)
        self.assertFalse(self.app.execute("return !!CSS.highlights.get('find-results')"))
        self.run_from_palette("save now", "saveNow")
        self.wait_for_file(lambda text: "lantern" not in text and text.count("lamp") == 4, "every match replaced")
        # One undo gives every card back.
        self.app.press("ctrl+z")
        self.app.wait_for("""return [...document.querySelectorAll('[data-card-root]')].filter((c) => c.innerText.includes('lantern')).length === 3""", 10)
        self.run_from_palette("save now", "saveNow")
        self.wait_for_file(lambda text: "lamp" not in text and text.count("lantern") == 4, "the undo saved")
        self.assertIn("* The lantern is lit\n  ::#lantern", read_file(self.path))


BOARD_NAMES = "return [...document.querySelectorAll('[data-board-panel] .side-panel-board-name')].map((e) => e.textContent)"


class SidePanelBoards(ToolsTestCase):
    def wait_names(self, names):
        self.app.wait_for(f"const n = (() => {{ {BOARD_NAMES} }})(); return JSON.stringify(n) === arguments[0]", 10,
                          json.dumps(names, separators=(",", ":"), ensure_ascii=False))

    def test_a_board_is_added_renamed_dragged_and_deleted(self):
        # Added from the panel's foot.
        self.click_text("+ Add board", "[data-board-panel] button")
        self.app.wait_for("return document.activeElement?.getAttribute('aria-label') === 'New board name'", 10)
        self.app.type_text("Second board")
        self.app.press("enter")
        self.wait_names(["My Board", "Second board"])
        # Renamed in place with F2 on its button, which has the focus.
        self.app.wait_for("return document.activeElement?.dataset.boardIndex === '1'", 10)
        self.app.press("f2")
        self.app.wait_for("return document.activeElement?.getAttribute('aria-label') === 'Board name'", 10)
        self.app.press("ctrl+a")
        self.app.type_text("Epilogue")
        self.app.press("enter")
        # Its media folder would keep the old name: the writer keeps it by hand.
        self.app.wait_for_element("[role='alertdialog'].board-folder-rename-dialog")
        self.click_text("Keep manual", "[role='alertdialog'] button")
        self.wait_names(["My Board", "Epilogue"])
        # Dragged by its handle above the first board.
        handle = self.app.find("[data-board-panel] [data-board-index='1'] + [data-drag-handle]")
        first = self.app.find("[data-board-panel] [data-board-index='0']")
        self.app.drag(handle, first, target_offset=(0, -8))
        self.wait_names(["Epilogue", "My Board"])
        # Deleted after the question, and the file says so.
        self.app.click(self.app.find("[data-board-panel] [data-board-index='0']"))
        self.app.wait_for("return document.activeElement?.dataset.boardIndex === '0'", 10)
        self.app.press("ctrl+backspace")
        self.app.wait_for_element("[role='alertdialog']")
        self.click_text("Delete", "[role='alertdialog'] button")
        self.wait_names(["My Board"])
        self.run_from_palette("save now", "saveNow")
        self.wait_for_file(lambda text: "# My Board" in text and "Epilogue" not in text and "Second board" not in text,
                           "the deleted board gone from the file")


OUTLINE_ROW = "[data-outline] [data-outline-row][data-kind='{}']"
ROW_WITH_LABEL = """
    return [...document.querySelectorAll('[data-outline] [data-outline-row]')]
        .find((r) => r.dataset.kind === arguments[0] && r.querySelector('.outline-label')?.textContent.trim() === arguments[1]) || null;
"""
CARDS_IN_COLUMN = """
    const column = document.querySelector(`[data-column-root][aria-label="${arguments[0]}"]`);
    return column ? [...column.querySelectorAll('[data-card-root]')].map((c) => c.innerText.trim()) : [];
"""


class Outline(ToolsTestCase):
    def row(self, kind, label):
        found = self.app.wait_for(ROW_WITH_LABEL, 10, kind, label)
        return next(iter(found.values()))

    def wait_cards(self, column, cards):
        self.app.wait_for(f"const c = (() => {{ {CARDS_IN_COLUMN} }})(); return JSON.stringify(c) === arguments[1]", 10,
                          column, json.dumps(cards, separators=(",", ":")))

    def test_cards_moved_in_the_outline_by_keyboard_and_drag_land_in_the_other_column(self):
        self.focus_card("Opening scene")
        self.app.press("ctrl+alt+o")
        self.app.wait_for("return document.activeElement?.closest('[data-outline]') !== null", 10)
        self.click_text("Expand all", "[data-outline] button")
        # By keyboard: the card's row chosen, then the move modifier with the right arrow.
        self.app.click(self.row("card", "Opening scene"))
        self.app.wait_for("return document.activeElement?.matches('[data-outline] [role=tree]')", 10)
        self.app.press("alt+right")
        self.wait_cards("Done", ["Opening scene", "Finished scene"])
        self.screenshot("tools-outline.png")
        # By drag: the other card's row dropped onto the Done column's row.
        self.app.drag(self.row("card", "Second scene"), self.row("column", "Done"))
        self.wait_cards("To Do", [])
        done = self.app.execute(CARDS_IN_COLUMN, "Done")
        self.assertEqual(sorted(done), ["Finished scene", "Opening scene", "Second scene"])
        self.run_from_palette("save now", "saveNow")

        def under_done(text):
            section = text.split("## Done", 1)[-1].split("## Archive", 1)[0]
            return "## Done" in text and all(f"* {card}" in section for card in done) and "Second scene" not in text.split("## Done")[0]
        self.wait_for_file(under_done, "both cards under the Done heading")


# Two columns of cards, taller together than the window.
LONG_COLUMNS = "---\nauto_save: false\n---\n\n# My Board\n\n## Left\n\n" + "".join(
    f"* Left card {n}\n" for n in range(1, 31)) + "\n## Right\n\n" + "".join(
    f"* Right card {n}\n" for n in range(1, 31)) + "\n## Archive\n\n"

# The focused card's text and its distance from the top of its column's scroll area.
FOCUSED_PLACE = """
    const card = document.activeElement?.closest('[data-card-id]');
    const area = card?.closest('[data-column-scroll]');
    if (!card || !area) return null;
    return {text: card.innerText.trim().split('\\n')[0],
            offset: Math.round(card.getBoundingClientRect().top - area.getBoundingClientRect().top)};
"""


# Scrolls the left column down a little and names a card shown whole below the top of its area.
SCROLL_AND_PICK = """
    const area = document.querySelector('[data-board-column][data-column-index="0"] [data-column-scroll]');
    area.scrollTop = 90;
    const top = area.getBoundingClientRect().top, bottom = Math.min(area.getBoundingClientRect().bottom, innerHeight);
    const card = [...area.querySelectorAll('[data-card-id]')].find((c) => {
        const r = c.getBoundingClientRect();
        return r.top >= top + 120 && r.bottom <= bottom - 10;
    });
    return card ? card.innerText.trim().split('\\n')[0] : null;
"""


class FocusAcrossColumns(ToolsTestCase):
    document = LONG_COLUMNS

    def focused_place(self):
        return self.app.execute(FOCUSED_PLACE)

    def test_going_to_the_next_column_and_back_returns_to_the_same_card_at_the_same_height(self):
        # The left column scrolled part way, and a card well inside it chosen.
        name = self.app.execute(SCROLL_AND_PICK)
        self.assertIsNotNone(name, "the left column shows no card below its top")
        # Focusing may scroll the card a little further into view: its place is taken once still.
        self.app.settled_rect(self.focus_card(name))
        before = self.focused_place()
        self.assertEqual(before["text"], name)
        self.app.press("right")
        self.app.wait_for("return document.activeElement?.closest('[data-card-id]')?.innerText.includes('Right card')", 10)
        # The left column scrolls away meanwhile; coming back puts the card where it was.
        self.app.execute("document.querySelector('[data-board-column][data-column-index=\"0\"] [data-column-scroll]').scrollTop = 0")
        self.app.press("left")
        try:
            self.app.wait_for(f"const p = (() => {{ {FOCUSED_PLACE} }})(); "
                              "return !!p && p.text === arguments[0] && Math.abs(p.offset - arguments[1]) <= 2", 10,
                              name, before["offset"])
        except AssertionError:
            raise AssertionError(f"focus came back to {self.focused_place()}, not {before}") from None
        self.screenshot("tools-focus-across-columns.png")


if __name__ == "__main__":
    unittest.main()

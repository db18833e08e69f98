"""End-to-end tests of menus and dialogs by keyboard in the real window: the card menu opened by a
right click (its first entry focused, the arrows wrapping, typed letters picking entries, a
sub-page opened and left with the arrows, Escape closing it and the focus back on the card), a
column's delete question (the arrows and Tab kept inside it, Escape answering no and the focus
back on the board), the card menu's delete question (Escape answering no and the focus back on
the card), a folded card's preview beside it while the pointer rests there, and how the header,
a menu and a dialog look in the light and dark themes."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from webdriver import ELEMENT  # noqa: E402
from pointer import click_at, point, right_click  # noqa: E402
from workspace import WorkspaceTestCase, artifact, contrast, start_harness, write_file  # noqa: E402

harness = None

DOCUMENT = """\
---
auto_save: false
---

# My Board

## To Do

* Opening scene
* Second scene
* A long scene that is folded
  ::collapse

## Done

* Finished scene

## Archive

"""

COLUMN = "[data-column-root][aria-label=\"{}\"]"

CARD_WITH_TEXT = """
    return [...document.querySelectorAll('[data-card-root]')]
        .find((card) => card.innerText.includes(arguments[0])) || null;
"""

# What has the keyboard focus: a menu entry's id and label, a button's text, and the column it is in.
FOCUSED = """
    const e = document.activeElement;
    if (!e || e === document.body) return null;
    return {entry: e.dataset.entryId || null, label: e.dataset.label || null, back: e.dataset.back === 'true',
            text: e.innerText ? e.innerText.trim() : '', menu: !!e.closest('[role="menu"]'),
            dialog: !!e.closest('[role="alertdialog"]'),
            column: e.closest('[data-column-root]')?.getAttribute('aria-label') || null};
"""

QUESTION = "[role='alertdialog']"

# The text colours of a surface against its own background.
TEXT_CONTRASTS = """
    const surface = document.querySelector(arguments[0]);
    const background = getComputedStyle(surface).backgroundColor;
    return [...surface.querySelectorAll('*')].filter((e) => [...e.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim()))
        .filter((e) => e.offsetParent !== null && !e.closest('[aria-disabled="true"]'))
        .map((e) => [e.textContent.trim(), getComputedStyle(e).color, background]);
"""


def setUpModule():
    global harness
    harness = start_harness()
    MenuTestCase.harness = harness


def tearDownModule():
    harness.stop()


class MenuTestCase(WorkspaceTestCase):
    """The document opened from the welcome screen, with the keys and presses of a writer."""

    def setUp(self):
        super().setUp()
        name = self.id().rsplit(".", 1)[-1]
        self.path = os.path.join(harness.home, "stories", f"{name}.md")
        write_file(self.path, DOCUMENT)
        self.open_file(self.path)
        self.wait_for_title(os.path.basename(self.path))
        self.app.wait_for("return !!document.querySelector('[data-card-root]')")
        self.addCleanup(lambda: self.app.screenshot(artifact(f"menus-{name}-end.png")))

    def card(self, text):
        found = self.app.wait_for(CARD_WITH_TEXT, 20, text)
        return next(iter(found.values()))

    def focused(self):
        return self.app.execute(FOCUSED)

    def wait_focus(self, condition, what):
        """Waits until the focused element answers `condition` (a JavaScript expression on `f`)."""
        self.app.wait_for(f"const f = (() => {{ {FOCUSED} }})(); return !!f && ({condition});", 10)
        return self.focused()

    def click_at(self, element):
        click_at(self.app, element)

    def right_click(self, element):
        right_click(self.app, element)

    def open_card_menu(self, text):
        self.right_click(self.card(text))
        try:
            return self.wait_focus("f.menu && f.entry === 'edit'", "the menu's first entry")
        except AssertionError:
            raise AssertionError(f"the first entry has no focus: {self.focused()}") from None

    def ask_to_delete_column(self, column):
        """Selects a card of the column, so the board's focus is there, and chooses the column
        menu's Delete column."""
        column_root = self.app.find(COLUMN.format(column))
        self.click_at(self.app.find(f"{COLUMN.format(column)} [data-card-root]"))
        self.app.wait_for("return document.activeElement?.closest('[data-column-root]') === arguments[0]", 10,
                          {ELEMENT: column_root})
        self.right_click(self.app.find(f"{COLUMN.format(column)} .board-column-count"))
        self.app.click(self.app.wait_for_element("[role='menu'] [data-entry-id='delete']"))
        self.app.wait_for_element(QUESTION)
        self.app.settled_rect(self.app.find(QUESTION))


class CardMenuByKeyboard(MenuTestCase):
    def test_the_card_menu_is_used_by_keyboard_and_gives_focus_back_to_its_card(self):
        card = self.card("Second scene")
        self.open_card_menu("Second scene")
        # The arrows wrap at both ends.
        self.app.press("up")
        self.assertEqual(self.wait_focus("f.entry === 'delete'", "the last entry")["label"], "Delete")
        self.app.press("down")
        self.wait_focus("f.entry === 'edit'", "the first entry again")
        # Typed letters: "c" goes to Cut, and "c" again on to the next entry with it.
        self.app.type_text("cc")
        self.assertEqual(self.wait_focus("f.label === 'Copy text'", "Copy text")["entry"], "copyText")
        # Down past Copy card and the paste page, disabled while the card clipboard is empty.
        self.app.press("down")
        self.wait_focus("f.entry === 'copyCard'", "Copy card")
        self.app.press("down")
        self.wait_focus("f.entry === 'duplicate'", "Duplicate")
        # ArrowRight opens its page on its first entry, ArrowLeft goes back to the entry.
        self.app.press("right")
        self.assertEqual(self.wait_focus("f.menu && f.entry && f.entry !== 'duplicate'", "the page's first entry")["label"],
                         "Duplicate to top")
        self.assertTrue(self.app.execute("return !!document.querySelector('[role=\"menu\"] [data-back=\"true\"]')"))
        self.app.press("left")
        self.wait_focus("f.entry === 'duplicate'", "the entry that opened the page")
        # Escape closes the menu, and the keyboard is back on the card.
        self.app.press("escape")
        self.app.wait_for("return !document.querySelector('[role=\"menu\"]')")
        self.app.wait_for("return document.activeElement === arguments[0]", 10, {ELEMENT: card})


class DialogByKeyboard(MenuTestCase):
    def test_a_column_question_keeps_the_keys_inside_and_escape_answers_no(self):
        self.ask_to_delete_column("Done")
        self.assertEqual(self.app.execute(f"return document.querySelector(\"{QUESTION}\").getAttribute('aria-modal')"),
                         "true")
        # The safe answer first; the arrows move between the answers; Tab goes round inside.
        self.assertEqual(self.wait_focus("f.dialog", "the question")["text"], "Cancel")
        self.app.press("right")
        self.wait_focus("f.dialog && f.text === 'Delete Column'", "the confirming answer")
        self.app.press("left")
        self.wait_focus("f.dialog && f.text === 'Cancel'", "the safe answer")
        self.app.press("tab")
        self.wait_focus("f.dialog && f.text === 'Delete Column'", "Tab to the next answer")
        self.app.press("tab")
        self.wait_focus("f.dialog && f.text === 'Cancel'", "Tab round to the first answer")
        self.app.press("shift+tab")
        self.wait_focus("f.dialog && f.text === 'Delete Column'", "Shift+Tab round to the last answer")
        # Escape answers no: the column stays, and the keyboard is back on the board in it.
        self.app.press("escape")
        self.app.wait_for(f"return !document.querySelector(\"{QUESTION}\")")
        self.assertEqual(self.wait_focus("f.column !== null", "the board")["column"], "Done")
        self.assertTrue(self.app.execute(f"return !!document.querySelector('{COLUMN.format('Done')}')"))


    def test_a_question_from_the_card_menu_gives_focus_back_to_the_card(self):
        card = self.card("Second scene")
        self.open_card_menu("Second scene")
        self.app.press("up")
        self.wait_focus("f.entry === 'delete'", "Delete")
        self.app.press("enter")
        self.app.wait_for_element(QUESTION)
        self.assertEqual(self.wait_focus("f.dialog", "the question")["text"], "Cancel")
        self.app.press("tab")
        self.wait_focus("f.dialog && f.text === 'Delete'", "Tab to the confirming answer")
        self.app.press("tab")
        self.wait_focus("f.dialog && f.text === 'Cancel'", "Tab round to the safe answer")
        # Escape answers no: the card stays and has the keyboard again.
        self.app.press("escape")
        self.app.wait_for(f"return !document.querySelector(\"{QUESTION}\")")
        self.app.wait_for("return document.activeElement === arguments[0]", 10, {ELEMENT: card})


class CardPreviewByPointer(MenuTestCase):
    def test_a_folded_card_shows_its_preview_beside_it_while_the_pointer_rests_on_it(self):
        card = self.card("A long scene")
        preview = "aside[role='complementary'].item-card-preview"
        x, y = point(self.app, card)
        self.app.perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            {"type": "pointerMove", "duration": 0, "origin": "viewport", "x": x, "y": y}]})
        self.app.wait_for_element(preview)
        box = self.app.settled_rect(self.app.find(preview))
        at = self.app.rect(card)
        self.app.screenshot(artifact("menus-card-preview.png"))
        # Beside the card, inside the window, and the keyboard stays where it was.
        self.assertTrue(box["x"] >= at["x"] + at["width"] or box["x"] + box["width"] <= at["x"], (box, at))
        size = self.app.execute("return [window.innerWidth, window.innerHeight]")
        self.assertLessEqual(box["x"] + box["width"], size[0])
        self.assertLessEqual(box["y"] + box["height"], size[1])
        self.assertFalse(self.app.execute(f"return !!document.activeElement?.closest(\"{preview}\")"))
        # The pointer leaves: the preview goes.
        self.app.perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            {"type": "pointerMove", "duration": 0, "origin": "viewport", "x": 100, "y": 780}]})
        self.app.wait_for(f"return !document.querySelector(\"{preview}\")")


class MenusAndDialogsInBothThemes(MenuTestCase):
    def assertReadable(self, selector, where):
        for text, colour, background in self.app.execute(TEXT_CONTRASTS, selector):
            self.assertGreaterEqual(contrast(colour, background), 4.5, f"\"{text}\" is hard to read in {where}")

    def test_the_header_a_menu_and_a_dialog_are_readable_in_both_themes(self):
        for theme in ("light", "dark"):
            with self.subTest(theme=theme):
                self.set_theme(theme == "dark")
                self.app.screenshot(artifact(f"menus-header-{theme}.png"))

                self.open_card_menu("Opening scene")
                self.app.screenshot(artifact(f"menus-card-menu-{theme}.png"))
                self.assertReadable("[role='menu']", f"the card menu, {theme} theme")
                self.app.press("escape")
                self.app.wait_for("return !document.querySelector('[role=\"menu\"]')")

                self.ask_to_delete_column("To Do")
                self.app.screenshot(artifact(f"menus-dialog-{theme}.png"))
                self.assertReadable(QUESTION, f"the delete question, {theme} theme")
                self.app.press("escape")
                self.app.wait_for(f"return !document.querySelector(\"{QUESTION}\")")


if __name__ == "__main__":
    unittest.main()

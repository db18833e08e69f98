"""End-to-end tests of item cards in the real window: a hand-written document opened from the
welcome screen, its cards edited inline and in the edit dialog with real typing, the editor's own
undo by key and by the native menu, cancelling and discarding a draft, pastes routed into the
editor, the card menu with its duplicate and card-clipboard actions, each checked on the board
and in the file the Save menu item writes, and the keyboard focus while cards are grouped and the
grouping undone and redone."""

import difflib
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import wait_until  # noqa: E402
from webdriver import ELEMENT, Keys  # noqa: E402
from workspace import WorkspaceTestCase, artifact, read_file, start_harness, write_file  # noqa: E402

harness = None

# Written the way the program itself writes a document, so that a save changes nothing but what
# the writer changed. Auto-save is off: the file changes only when the writer saves. The second
# column is narrow, where cards are edited in a dialog.
FRONT_MATTER = """\
---
file_open: false
appearance:
  story_map:
    handle_size: 16
language: en
date_time: YYYY-MM-DDTHH:mm:ss
tags: []
tinting_colours:
  red: "#ff4b4b38"
  orange: "#ff7a3d38"
  yellow: "#f4d44d40"
  green: "#65d85f38"
  teal: "#2edfa338"
  blue: "#35c9e838"
  purple: "#8a5cf638"
  pink: "#ff4f9a38"
  gray: "#b6b8ba38"
blur: 4px
blur_focus: 4px
breadcrumb: false
text_size: 1
auto_sort_on_load: false
auto_save: false
auto_save_delay_ms: 300
backup_retention: 10
export_prefix: export_
export_quote_style:
  double_quote_style: preserve
  single_quote_style: preserve
pdf_export:
  template_id: clean_pdf
  page_size: a4
  margin_preset: normal
  start_page_number: 1
  footnote_mode: page
  header:
    left: documentTitle
    center: none
    right: date
  footer:
    left: none
    center: pageNumber
    right: none
  page_number_style: plain
  first_page_header_footer: true
  board_break_mode: newPage
  column_break_mode: auto
  image_scaling: originalCapped
  title_page: none
  font_family: template
  font_size_pt: null
  line_height: null
  card_separator: template
  metadata_density: default
read_view_options:
  show_tags: true
  show_dates: true
  show_importance: true
  show_images: true
  pdf_display: badge
  mermaid_display: badge
  plot_display: badge
  audio_display: embed
  render_markdown: true
  render_fountain: true
  show_separators: true
  skip_empty_columns: false
  flatten_instances: false
card_syntax: markdown
collapse_preview_lines: 3
welcome_screen:
  light:
    background: "#edf8ef"
    panel: "#ffffff"
    icon_tile: "#e4f7e8"
    primary_button: "#239a2b"
    secondary_button: "#f3fbf4"
    read_only_panel: "#eef9f0"
  dark:
    background: "#09110d"
    panel: "#263243"
    icon_tile: "#0f2a1c"
    primary_button: "#63d08c"
    secondary_button: "#143022"
    read_only_panel: "#173224"
boards:
  My Board:
    theme:
      auto_generate: true
    column_width:
      default: normal
      columns:
        1: narrow
    archive_column: Archive
    done_column: Done
    ref_column: null
    typography:
      cards:
        font_family: system
        font_scale: 1
      editor:
        font_family: system
        font_scale: 1
      read_view:
        font_family: system
        font_scale: 1
      double_quote_style: native
      single_quote_style: native
---
"""

BODY = """
# My Board

## To Do

* Opening scene
  The harbour at dawn.
* Second scene
  ::#draft
* Third scene

## In Progress

* Middle part
* Late part
  ::!!

## Done


## Archive

"""

DOCUMENT = FRONT_MATTER + BODY

# The keys of the card editor, as the shortcut catalogue lists them.
SAVE_CARD_EDIT = "enter"
DISMISS_CARD_EDIT = "escape"
UNDO = "ctrl+z"
REDO = "ctrl+shift+z"

EDITOR = "textarea[data-card-editor]"

# The card root whose face shows arguments[0] (the first one, in document order).
CARD_WITH_TEXT = """
    return [...document.querySelectorAll('[data-card-root]')]
        .find((card) => card.innerText.includes(arguments[0])) || null;
"""

# The text of every card of every column, column by column.
BOARD_TEXTS = """
    return [...document.querySelectorAll('[data-column-root]')]
        .map((column) => [...column.querySelectorAll('[data-card-root]')]
            .map((card) => card.innerText.replace(/\\s+/g, ' ').trim()));
"""

EDITOR_STATE = f"""
    const field = document.querySelector('{EDITOR}');
    return field ? {{value: field.value, focused: document.activeElement === field}} : null;
"""

# The cards the board marks focused and the card (or other element) with the keyboard focus.
FOCUS_SHOWN = """
    const text = (card) => card.innerText.replace(/\\s+/g, ' ').trim();
    const marked = [...document.querySelectorAll('.board-card[data-focused="true"]')]
        .map((card) => text(card.querySelector('[data-card-root]')));
    const active = document.activeElement;
    const root = active && active.closest('[data-card-root]');
    return {marked, focused: root === active ? text(root) : (active ? active.tagName : null)};
"""

QUESTION = """
    const d = document.querySelector('[role="alertdialog"]');
    return d ? d.innerText.replace(/\\s+/g, ' ').trim() : null;
"""


def setUpModule():
    global harness
    harness = start_harness()
    CardTestCase.harness = harness


def tearDownModule():
    harness.stop()


def changes(before, after):
    """The stretches of lines that differ, as (old lines, new lines) pairs."""
    a, b = before.splitlines(True), after.splitlines(True)
    return [(a[i1:i2], b[j1:j2]) for tag, i1, i2, j1, j2 in
            difflib.SequenceMatcher(None, a, b, autojunk=False).get_opcodes() if tag != "equal"]


class CardTestCase(WorkspaceTestCase):
    """The hand-written document opened from the welcome screen, with the writer's moves on cards."""

    def setUp(self):
        super().setUp()
        self.path = os.path.join(harness.home, "stories", f"{self.id().rsplit('.', 1)[-1]}.md")
        write_file(self.path, DOCUMENT)
        self.open_file(self.path)
        self.wait_for_title(os.path.basename(self.path))
        self.app.wait_for("return !!document.querySelector('[data-card-root]')")
        # Opening for editing marks the file as open, and nothing else.
        wait_until(lambda: read_file(self.path) != DOCUMENT, 20, "the open marker to be written")
        self.opened = read_file(self.path)
        self.assertEqual(changes(DOCUMENT, self.opened), [(["file_open: false\n"], ["file_open: true\n"])])
        # Native menu items go to the focused window.
        self.assertOk(self.app.invoke("window.set_focus"), None)
        # How the window looked at the end, to see what went wrong when a test fails.
        self.addCleanup(lambda: self.app.screenshot(artifact(f"cards-{self.id().rsplit('.', 1)[-1]}.png")))

    # What the writer sees.
    def card(self, text):
        found = self.app.wait_for(CARD_WITH_TEXT, 20, text)
        return next(iter(found.values()))

    def board(self):
        return self.app.execute(BOARD_TEXTS)

    def editor(self):
        return self.app.execute(EDITOR_STATE)

    def wait_for_editor(self, value):
        self.app.wait_for(f"const s = (() => {{ {EDITOR_STATE} }})(); return !!s && s.focused && s.value === arguments[0];",
                          20, value)

    def wait_editor_closed(self):
        self.app.wait_for(f"return !document.querySelector('{EDITOR}')")

    def wait_for_board(self, expected):
        script = f"const texts = (() => {{ {BOARD_TEXTS} }})(); return JSON.stringify(texts) === JSON.stringify(arguments[0]);"
        try:
            self.app.wait_for(script, 10, expected)
        except AssertionError:
            self.assertEqual(self.board(), expected)

    # What the writer does, with the pointer and the keys.
    def point(self, element, down=20):
        """A point of the element: its middle, `down` pixels below its top (or its centre)."""
        r = self.app.settled_rect(element)
        return int(r["x"] + r["width"] / 2), int(r["y"] + min(r["height"] / 2, down))

    def pointer(self, element, *buttons_pressed, down=20):
        """Presses and releases each button in turn over the element, with a hand's pause between."""
        x, y = self.point(element, down)
        actions = [{"type": "pointerMove", "duration": 0, "origin": "viewport", "x": x, "y": y}]
        for button in buttons_pressed:
            actions += [{"type": "pointerDown", "button": button}, {"type": "pause", "duration": 40},
                        {"type": "pointerUp", "button": button}, {"type": "pause", "duration": 40}]
        self.app.perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                          "actions": actions})

    def double_click(self, element):
        self.pointer(element, 0, 0, down=30)

    def right_click(self, element):
        # The driver reports the right button's release as a primary click on the element under
        # it, which no desktop does; released beside the board, it lands on nothing.
        x, y = self.point(element)
        self.app.perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            {"type": "pointerMove", "duration": 0, "origin": "viewport", "x": x, "y": y},
            {"type": "pointerDown", "button": 2},
            {"type": "pointerMove", "duration": 0, "origin": "viewport", "x": 100, "y": 780},
            {"type": "pointerUp", "button": 2}]})
        self.app.wait_for("return !!document.querySelector('[role=\"menu\"]')")

    def click_menu_entry(self, entry_id):
        self.app.click(self.app.wait_for_element(f'[role="menu"] [data-entry-id="{entry_id}"]'))

    def select(self, card):
        """Clicks the card and waits until the board has settled its focus on it. The click is
        away from where a double-click follows, so the two do not count as one triple-click."""
        self.pointer(card, 0, down=8)
        self.app.wait_for("return document.activeElement === arguments[0]", 10, {ELEMENT: card})
        self.app.execute_async("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));")

    def edit(self, text):
        """Opens the card's editor with a double-click, as a writer does."""
        card = self.card(text)
        self.select(card)
        self.double_click(card)
        self.app.wait_for(f"return document.activeElement && document.activeElement.matches('{EDITOR}')")

    def discard_draft(self):
        """Escape on a changed draft, then "Discard Changes" in the question it asks."""
        self.app.press(DISMISS_CARD_EDIT)
        self.app.wait_for(QUESTION)
        self.click_text("Discard Changes", '[role="alertdialog"] button')
        self.wait_editor_closed()

    def menu_item(self, item_id):
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": item_id}), None)

    def save(self):
        """The Save item of the File menu; answers the file once the save has reached it."""
        before = read_file(self.path)
        self.menu_item("app-save")
        wait_until(lambda: read_file(self.path) != before, 20, "the save to reach the file")
        return read_file(self.path)

    def assertSavedChanges(self, expected):
        """Saves and compares the file line by line with the one the program opened."""
        self.assertEqual(changes(self.opened, self.save()), expected)

    def assertUnsaved(self):
        self.assertEqual(read_file(self.path), self.opened, "the file changed before the writer saved")


class InlineEditing(CardTestCase):
    def test_typing_committed_with_its_key_and_saved_changes_only_that_cards_line(self):
        self.edit("Third scene")
        self.wait_for_editor("Third scene")
        self.app.type_text(" at night")
        self.wait_for_editor("Third scene at night")
        self.app.press(SAVE_CARD_EDIT)
        self.wait_editor_closed()
        self.wait_for_board([["Opening scene The harbour at dawn.", "Second scene #draft", "Third scene at night"],
                             ["Middle part", "!! Late part"], [], []])
        # The focus goes back to the card the editor belonged to.
        self.assertEqual(self.app.execute("return document.activeElement.innerText.trim()"), "Third scene at night")
        self.assertUnsaved()
        self.assertSavedChanges([(["* Third scene\n"], ["* Third scene at night\n"])])

    def test_clicking_outside_the_editor_keeps_what_was_typed(self):
        self.edit("Opening scene")
        self.wait_for_editor("Opening scene\nThe harbour at dawn.")
        self.app.type_text(" Gulls cry.")
        # Another card takes the click.
        self.pointer(self.card("Late part"), 0)
        self.wait_editor_closed()
        self.wait_for_board([["Opening scene The harbour at dawn. Gulls cry.", "Second scene #draft", "Third scene"],
                             ["Middle part", "!! Late part"], [], []])
        self.assertSavedChanges([(["  The harbour at dawn.\n"], ["  The harbour at dawn. Gulls cry.\n"])])

    def test_a_card_of_a_narrow_column_is_edited_in_its_dialog(self):
        self.edit("Middle part")
        self.app.wait_for("return !!document.querySelector('[role=\"dialog\"]')")
        self.assertEqual(self.app.execute("return document.querySelector('[role=\"dialog\"] h2').innerText"),
                         "Edit card 1")
        self.wait_for_editor("Middle part")
        self.app.type_text(" grows")
        self.click_text("Cancel", '[role="dialog"] button')
        self.app.wait_for(QUESTION)
        self.click_text("Keep Editing", '[role="alertdialog"] button')
        self.wait_for_editor("Middle part grows")
        self.click_text("Save", '[role="dialog"] button')
        self.wait_editor_closed()
        self.assertIsNone(self.app.execute("return document.querySelector('[role=\"dialog\"]')"))
        self.wait_for_board([["Opening scene The harbour at dawn.", "Second scene #draft", "Third scene"],
                             ["Middle part grows", "!! Late part"], [], []])
        self.assertSavedChanges([(["* Middle part\n"], ["* Middle part grows\n"])])


class EditorUndo(CardTestCase):
    def test_undo_in_the_editor_takes_back_the_typing_and_leaves_the_document_alone(self):
        # A document change first, which a document undo would take back.
        self.edit("Third scene")
        self.app.type_text(" at night")
        self.app.press(SAVE_CARD_EDIT)
        self.wait_editor_closed()
        self.card("Third scene at night")

        self.edit("Second scene")
        self.wait_for_editor("Second scene\n#draft")
        self.app.press("up")
        self.app.press("end")
        self.app.type_text(" by the sea")
        self.wait_for_editor("Second scene by the sea\n#draft")

        self.app.press(UNDO)
        self.wait_for_editor("Second scene\n#draft")
        self.app.press(REDO)
        self.wait_for_editor("Second scene by the sea\n#draft")
        # The Edit menu's Undo and Redo (where the desktop sends the keys) reach the editor too.
        self.menu_item("app-undo")
        self.wait_for_editor("Second scene\n#draft")
        self.menu_item("app-redo")
        self.wait_for_editor("Second scene by the sea\n#draft")
        self.assertIn("Third scene at night", self.board()[0])

        # Dismissing the draft leaves the card as it was.
        self.discard_draft()
        self.wait_for_board([["Opening scene The harbour at dawn.", "Second scene #draft", "Third scene at night"],
                             ["Middle part", "!! Late part"], [], []])

        # Without an editor the Edit menu's Undo is the document's.
        self.menu_item("app-undo")
        self.card("Third scene")
        self.app.wait_for("return !document.body.innerText.includes('Third scene at night')")
        self.menu_item("app-redo")
        self.card("Third scene at night")
        self.assertSavedChanges([(["* Third scene\n"], ["* Third scene at night\n"])])

    def test_the_edit_menus_paste_goes_into_the_focused_editor(self):
        # What the writer copied in another program.
        self.assertOk(self.app.invoke("clipboard.write_text", {"text": " with gulls"}), None)
        self.edit("Third scene")
        self.wait_for_editor("Third scene")
        self.menu_item("app-paste")
        self.wait_for_editor("Third scene with gulls")
        self.app.press(UNDO)
        self.wait_for_editor("Third scene")
        self.app.press(REDO)
        self.wait_for_editor("Third scene with gulls")
        self.app.press(SAVE_CARD_EDIT)
        self.wait_editor_closed()
        self.assertSavedChanges([(["* Third scene\n"], ["* Third scene with gulls\n"])])


class CancelAndDiscard(CardTestCase):
    def test_escape_without_changes_closes_the_editor_quietly(self):
        self.edit("Second scene")
        self.wait_for_editor("Second scene\n#draft")
        self.app.press(DISMISS_CARD_EDIT)
        self.wait_editor_closed()
        self.assertIsNone(self.app.execute(QUESTION))
        self.assertEqual(self.app.execute("return document.activeElement.innerText.replace(/\\s+/g, ' ').trim()"),
                         "Second scene #draft")
        self.assertUnsaved()

    def test_a_changed_draft_is_dropped_only_when_the_writer_says_so(self):
        self.edit("Second scene")
        self.app.press("up")
        self.app.press("end")
        self.app.type_text(" again")
        self.wait_for_editor("Second scene again\n#draft")

        self.app.press(DISMISS_CARD_EDIT)
        self.assertEqual(self.app.wait_for(QUESTION),
                         "Discard Card Changes? This card has uncommitted changes. Discard them and stop editing? "
                         "Keep Editing Discard Changes")
        # Escape on the question is no answer: the draft stays.
        self.app.press("escape")
        self.wait_for_editor("Second scene again\n#draft")
        self.assertIsNone(self.app.execute(QUESTION))

        self.app.press(DISMISS_CARD_EDIT)
        self.app.wait_for(QUESTION)
        self.click_text("Keep Editing", '[role="alertdialog"] button')
        self.wait_for_editor("Second scene again\n#draft")
        self.app.type_text("!")
        self.wait_for_editor("Second scene again!\n#draft")

        self.discard_draft()
        self.wait_for_board([["Opening scene The harbour at dawn.", "Second scene #draft", "Third scene"],
                             ["Middle part", "!! Late part"], [], []])
        self.menu_item("app-save")
        self.wait_for_text("Saved")
        self.assertUnsaved()


class CardMenu(CardTestCase):
    def test_right_click_opens_the_card_menu_whose_duplicate_adds_a_copy_below(self):
        self.right_click(self.card("Late part"))
        header = self.app.execute("return document.querySelector('[role=\"menu\"] .tm-menu-header').innerText")
        self.assertEqual(header.split("\n")[:2], ["Late part", "Board View · Card"])
        # The keyboard works in the menu at once: its first entry has the focus.
        self.app.wait_for("return document.activeElement && document.activeElement.dataset.entryId === 'edit'", 5)
        self.click_menu_entry("duplicate")
        self.click_menu_entry("duplicateBelow")
        self.app.wait_for("return !document.querySelector('[role=\"menu\"]')")
        self.wait_for_board([["Opening scene The harbour at dawn.", "Second scene #draft", "Third scene"],
                             ["Middle part", "!! Late part", "!! Late part"], [], []])
        self.assertSavedChanges([([], ["* Late part\n", "  ::!!\n"])])

    def test_a_card_copied_from_its_menu_is_pasted_into_another_column(self):
        self.right_click(self.card("Middle part"))
        self.assertEqual(self.app.execute(
            "return document.querySelector('[data-entry-id=\"paste\"]').getAttribute('aria-disabled')"), "true")
        self.app.press("escape")
        self.app.wait_for("return !document.querySelector('[role=\"menu\"]')")

        self.right_click(self.card("Opening scene"))
        self.click_menu_entry("copyCard")
        self.app.wait_for("return !document.querySelector('[role=\"menu\"]')")
        self.right_click(self.card("Middle part"))
        self.click_menu_entry("paste")
        self.click_menu_entry("pasteBottom")
        self.app.wait_for("return !document.querySelector('[role=\"menu\"]')")
        self.wait_for_board([["Opening scene The harbour at dawn.", "Second scene #draft", "Third scene"],
                             ["Middle part", "!! Late part", "Opening scene The harbour at dawn."], [], []])
        self.assertSavedChanges([([], ["* Opening scene\n", "  The harbour at dawn.\n"])])


class FocusThroughGroupUndoAndRedo(CardTestCase):
    """Grouping, undo and redo move cards under the board's focused place: exactly one card shows
    the focus, and it is the one with the keyboard focus."""

    def ctrl_click(self, element):
        x, y = self.point(element)
        self.app.perform(
            {"type": "key", "id": "keyboard", "actions": [
                {"type": "keyDown", "value": Keys.CONTROL}, {"type": "pause", "duration": 0},
                {"type": "pause", "duration": 0}, {"type": "pause", "duration": 0},
                {"type": "keyUp", "value": Keys.CONTROL}]},
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
                {"type": "pointerMove", "duration": 0, "origin": "viewport", "x": x, "y": y},
                {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0},
                {"type": "pause", "duration": 0}]})

    def assertOneFocus(self, step):
        script = f"const s = (() => {{ {FOCUS_SHOWN} }})(); return s.marked.length === 1 && s.focused === s.marked[0];"
        try:
            self.app.wait_for(script, 10)
        except AssertionError:
            self.fail(f"{step}: the focus shows as {self.app.execute(FOCUS_SHOWN)}")
        # Whatever the board moves on its next frames keeps it so.
        self.app.execute_async("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));")
        shown = self.app.execute(FOCUS_SHOWN)
        self.assertEqual(len(shown["marked"]), 1, f"{step}: {shown}")
        self.assertEqual(shown["focused"], shown["marked"][0], f"{step}: {shown}")
        return shown["focused"]

    def wait_for_group(self, present):
        self.app.wait_for("return !!document.querySelector('.board-card-group') === arguments[0]", 10, present)

    def test_one_card_shows_the_focus_and_has_it(self):
        self.ctrl_click(self.card("Second scene"))
        self.ctrl_click(self.card("Third scene"))
        self.wait_for_text("2 selected")
        self.app.press("ctrl+g")
        self.wait_for_text("2 cards grouped")
        self.wait_for_group(True)
        self.assertOneFocus("grouped")

        steps = (
            ("undone by key", lambda: self.app.press(UNDO), False),
            ("redone by key", lambda: self.app.press(REDO), True),
            ("undone from the Edit menu", lambda: self.menu_item("app-undo"), False),
            ("redone from the Edit menu", lambda: self.menu_item("app-redo"), True),
        )
        for step, move, grouped in steps:
            move()
            self.wait_for_group(grouped)
            focused = self.assertOneFocus(step)
            # The arrow keys go on from the card that shows the focus (down from the top card).
            key = "down" if focused.startswith("Opening scene") else "up"
            self.app.press(key)
            moved = f"const s = (() => {{ {FOCUS_SHOWN} }})(); return s.marked.length === 1 && s.focused === s.marked[0] && s.focused !== arguments[0];"
            try:
                self.app.wait_for(moved, 10, focused)
            except AssertionError:
                self.fail(f"{step}, then {key} from {focused!r}: the focus shows as {self.app.execute(FOCUS_SHOWN)}")


if __name__ == "__main__":
    unittest.main()

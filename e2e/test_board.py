"""End-to-end test of the main road on the board, in the real window as a writer walks it: a new
document from the welcome screen, cards typed into two columns, one card edited, a card dragged to
the other column with the mouse, two cards grouped, undo and redo, a save from the File menu, the
unsaved-work question when the window closes, and the document reopened from "Open Recent" showing
what was done, the same as the file on disk."""

import json
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import wait_until  # noqa: E402
from webdriver import ELEMENT, Keys  # noqa: E402
from workspace import WorkspaceTestCase, artifact, read_file, start_harness, write_file  # noqa: E402

harness = None


def setUpModule():
    global harness
    harness = start_harness()
    WorkspaceTestCase.harness = harness


def tearDownModule():
    harness.stop()


# Every column of the board with its cards, top to bottom: [column name, [[kind, text], ...]],
# the kind being "card", "group" (a group head) or "member" (a card inside a group).
BOARD = """
    return [...document.querySelectorAll('[data-column-root]')].map((column) => [
        column.getAttribute('aria-label'),
        [...column.querySelectorAll('.board-card')].map((card) => [
            card.classList.contains('board-card-group') ? 'group'
                : card.classList.contains('board-card-member') ? 'member' : 'card',
            card.querySelector('[data-card-root]').innerText.trim()])]);
"""

# The card whose text is arguments[0], as an element the driver can point at.
CARD = """
    return [...document.querySelectorAll('.board-card')]
        .find((c) => c.querySelector('[data-card-root]').innerText.trim() === arguments[0]) || null;
"""

STATUS = "const s = document.querySelector('.header-status'); return s ? s.getAttribute('title') : null"

# From now on, keeps every save status the header shows, in order.
RECORD_STATUS = """
    const seen = window.__e2eStatuses = [];
    const note = () => {
        const s = document.querySelector('.header-status');
        const title = s && s.getAttribute('title');
        if (title && seen[seen.length - 1] !== title) seen.push(title);
    };
    note();
    new MutationObserver(note).observe(document.body,
        {subtree: true, childList: true, attributes: true, attributeFilter: ['title']});
    return true;
"""

TEXT_FIELD_FOCUSED = "const e = document.activeElement; return !!e && e.tagName === 'TEXTAREA'"

WELCOME = "return !!document.querySelector('.welcome-screen')"

# The body of the document as the writer left it: the board, its columns and their cards.
SAVED_BOARD = [
    "# My Board",
    "## To Do",
    "* Mara finds the letter in the attic",
    "## In Progress",
    "* # Group ::group",
    "    * The lighthouse goes dark",
    "    * The storm breaks",
    "## Done",
    "## Archive",
]


def board_lines(text):
    """The non-empty lines after the front matter."""
    body = text.split("\n---\n", 1)[1]
    return [line for line in body.splitlines() if line.strip()]


def front_matter(text):
    return text.split("\n---\n", 1)[0].splitlines()


class BoardMainRoad(WorkspaceTestCase):
    def setUp(self):
        super().setUp()
        self.path = os.path.join(harness.home, "writing", "Story.md")
        os.makedirs(os.path.dirname(self.path), exist_ok=True)

    def run_keeping_picture(self, walk):
        """Runs the walk; when it fails, keeps a picture of the window for the reader."""
        try:
            walk()
        except BaseException:
            try:
                self.app.screenshot(artifact("board-failure.png"))
            except Exception:  # noqa: BLE001 - a picture helps; it is never the failure itself
                pass
            raise

    # The writer's moves.
    def card(self, text):
        return self.app.wait_for(CARD, 20, text)[ELEMENT]

    def point(self, element, dy=None):
        r = self.app.settled_rect(element)
        y = r["y"] + (r["height"] / 2 if dy is None else dy)
        return int(r["x"] + r["width"] / 2), int(y)

    def add_card(self, column, text):
        """Clicks the column's "+" under its cards, types the text and presses Enter."""
        self.app.click(self.app.find(f'[data-column-root][aria-label="{column}"] [data-add-target="bottom"]'))
        self.app.wait_for(TEXT_FIELD_FOCUSED)
        self.app.type_text(text)
        self.wait_for_field(text)
        self.app.press("enter")
        self.card(text)
        self.app.press("escape")

    def edit_card(self, text, added):
        """Clicks the card, opens its editor with Enter, types at the end of its text and presses
        Enter. (Enter rather than a double-click: on a loaded machine the window can take longer
        than the desktop's double-click time to answer the first click.)"""
        card = self.card(text)
        self.app.click(card)
        self.app.wait_for("return !!document.activeElement?.closest('[data-card-root]') &&"
                          "document.activeElement.innerText.trim() === arguments[0]", 20, text)
        self.app.press("enter")
        self.app.wait_for(TEXT_FIELD_FOCUSED)
        self.app.press("ctrl+end")
        self.app.type_text(added)
        self.wait_for_field(text + added)
        self.app.press("enter")
        self.card(text + added)

    def wait_for_field(self, text):
        """The focused field shows the whole typed text (the writer looks before pressing Enter)."""
        self.app.wait_for("return document.activeElement?.value === arguments[0]", 20, text)

    def ctrl_click(self, element):
        x, y = self.point(element)
        self.app.perform(
            {"type": "key", "id": "keyboard", "actions": [
                {"type": "keyDown", "value": Keys.CONTROL}, {"type": "pause", "duration": 0},
                {"type": "pause", "duration": 0}, {"type": "keyUp", "value": Keys.CONTROL}]},
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
                {"type": "pointerMove", "duration": 0, "origin": "viewport", "x": x, "y": y},
                {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0},
                {"type": "pause", "duration": 0}]})

    def drag_card(self, text, target, steps=16):
        """Presses the mouse on the card, moves it in small steps to `target` (a point) and checks,
        before letting go, that the board shows a card drag under way."""
        sx, sy = self.point(self.card(text))
        tx, ty = target
        mouse = {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}}
        moves = [{"type": "pointerMove", "duration": 25, "origin": "viewport",
                  "x": int(sx + (tx - sx) * i / steps), "y": int(sy + (ty - sy) * i / steps)}
                 for i in range(1, steps + 1)]
        try:
            self.app._call("POST", "/actions", {"actions": [dict(mouse, actions=[
                {"type": "pointerMove", "duration": 0, "origin": "viewport", "x": sx, "y": sy},
                {"type": "pointerDown", "button": 0}, {"type": "pause", "duration": 100}, *moves])]})
            self.assertTrue(
                self.app.execute("return document.documentElement.classList.contains('kanban-dragging-item')"),
                "while the mouse drags a card the board is in a card drag")
            self.app.wait_for("return !!document.querySelector('.board-card-dragging')")
            self.app._call("POST", "/actions", {"actions": [dict(mouse, actions=[
                {"type": "pause", "duration": 100}, {"type": "pointerUp", "button": 0}])]})
        finally:
            self.app._call("DELETE", "/actions")
        self.app.wait_for("return !document.documentElement.classList.contains('kanban-dragging-item')")

    def menu(self, item_id):
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": item_id}), None)

    # What the writer sees.
    def wait_for_board(self, expected):
        try:
            self.app.wait_for("return JSON.stringify((() => {" + BOARD + "})()) === arguments[0]", 20,
                              _json(expected))
        except AssertionError:
            self.assertEqual(self.app.execute(BOARD), expected)

    def wait_for_status(self, status):
        try:
            self.app.wait_for(f"return (() => {{ {STATUS} }})() === arguments[0]", 20, status)
        except AssertionError:
            self.assertEqual(self.app.execute(STATUS), status, "the header's save status")

    def on_disk(self, holds, what):
        def check():
            try:
                return holds(read_file(self.path))
            except OSError:
                return False
        wait_until(check, 20, what)
        return read_file(self.path)

    def test_a_writer_builds_a_board_saves_closes_and_reopens_it(self):
        self.run_keeping_picture(self.build_save_close_and_reopen)

    def build_save_close_and_reopen(self):
        self.new_file(self.path)
        self.app.wait_for("return document.querySelectorAll('[data-column-root]').length > 0")
        # The header may settle its layout a frame after the board is drawn.
        self.app.wait_for("const e = document.querySelector('.header-file'); return !!e && e.innerText.trim() === arguments[0]",
                          20, "Story.md")
        self.assertEqual(self.app.execute("return document.querySelector('.header-file').innerText.trim()"),
                         "Story.md", "the header names the document")
        self.wait_for_status("Saved")
        self.wait_for_board([["To Do", []], ["In Progress", []], ["Done", []], ["Archive", []]])
        self.app.execute(RECORD_STATUS)

        # Cards typed into two columns are kept at once, as auto-save is on in a new document.
        self.add_card("To Do", "The storm breaks")
        self.add_card("To Do", "Mara finds the letter")
        self.add_card("In Progress", "The lighthouse goes dark")
        self.on_disk(lambda t: "* The lighthouse goes dark" in t, "the typed cards saved by auto-save")
        self.wait_for_status("Saved")
        self.assertEqual(self.app.execute("return window.__e2eStatuses")[:2], ["Saved", "Unsaved"],
                         "the header showed the unsaved work before auto-save kept it")

        # The writer prefers to save by hand and says so in the file, in another editor: the
        # window takes the changed file in.
        text = read_file(self.path)
        self.assertIn("auto_save: true", front_matter(text))
        write_file(self.path, text.replace("auto_save: true", "auto_save: false", 1))
        self.wait_for_text("File changed externally - reloaded")
        self.card("The lighthouse goes dark")

        self.edit_card("Mara finds the letter", " in the attic")
        self.wait_for_status("Unsaved")
        self.assertNotIn("in the attic", read_file(self.path), "without auto-save nothing is written yet")

        # Dragged below the card already there.
        bottom = self.app.find('[data-column-root][aria-label="In Progress"] [data-add-target="bottom"]')
        self.drag_card("The storm breaks", self.point(bottom))
        self.wait_for_board([
            ["To Do", [["card", "Mara finds the letter in the attic"]]],
            ["In Progress", [["card", "The lighthouse goes dark"], ["card", "The storm breaks"]]],
            ["Done", []], ["Archive", []]])

        self.ctrl_click(self.card("The lighthouse goes dark"))
        self.ctrl_click(self.card("The storm breaks"))
        self.wait_for_text("2 selected")
        self.app.press("ctrl+g")
        self.wait_for_text("2 cards grouped")
        grouped = [
            ["To Do", [["card", "Mara finds the letter in the attic"]]],
            ["In Progress", [["group", "Group"], ["member", "The lighthouse goes dark"],
                             ["member", "The storm breaks"]]],
            ["Done", []], ["Archive", []]]
        self.wait_for_board(grouped)

        self.app.press("ctrl+z")
        self.wait_for_board([
            ["To Do", [["card", "Mara finds the letter in the attic"]]],
            ["In Progress", [["card", "The lighthouse goes dark"], ["card", "The storm breaks"]]],
            ["Done", []], ["Archive", []]])
        self.app.press("ctrl+shift+z")
        self.wait_for_board(grouped)
        self.wait_for_status("Unsaved")

        self.menu("app-save")
        self.wait_for_status("Saved")
        saved = self.on_disk(lambda t: board_lines(t) == SAVED_BOARD, "the board saved from the File menu")
        self.assertIn("file_open: true", front_matter(saved), "the window still holds the document open")
        self.app.screenshot(artifact("board.png"))

        # One more card, then the window is closed with it unsaved: the question comes.
        self.add_card("Done", "Dawn over the bay")
        self.wait_for_status("Unsaved")
        self.menu("standard.close-window")
        self.app.wait_for("const d = document.querySelector('[role=\"alertdialog\"]');"
                          "return !!d && d.innerText.includes('You have unsaved changes. Save them before closing?')")
        self.click_text("Save & Close", "[role='alertdialog'] button")
        self.app.wait_for(WELCOME)
        closed = self.on_disk(lambda t: "file_open: false" in front_matter(t), "the open marker released")
        final_board = SAVED_BOARD[:-1] + ["* Dawn over the bay", "## Archive"]
        self.assertEqual(board_lines(closed), final_board, "the last card was saved on closing")

        self.app.wait_for("const b = document.querySelector('.welcome-open-recent');"
                          "return !!b && !b.disabled && b.innerText.includes('Story.md')")
        self.app.click(self.app.find(".welcome-open-recent"))
        self.wait_for_title("Story.md")
        reopened_board = [
            ["To Do", [["card", "Mara finds the letter in the attic"]]],
            ["In Progress", [["group", "Group"], ["member", "The lighthouse goes dark"],
                             ["member", "The storm breaks"]]],
            ["Done", [["card", "Dawn over the bay"]]],
            ["Archive", []]]
        self.wait_for_board(reopened_board)
        self.wait_for_status("Saved")
        reopened = self.on_disk(lambda t: "file_open: true" in front_matter(t), "the document held open again")
        self.assertEqual(board_lines(reopened), final_board)

        # The view bar's filter narrows the board to the matching cards, their group kept.
        self.app.click(self.app.find("[data-filter-bar] .filter-mode"))
        self.app.wait_for("return document.activeElement?.getAttribute('aria-label') === 'Filter cards by text'")
        self.app.type_text("storm")
        self.wait_for_board([
            ["To Do", []],
            ["In Progress", [["group", "Group"], ["member", "The storm breaks"]]],
            ["Done", []],
            ["Archive", []]])
        self.app.press("ctrl+backspace")
        self.wait_for_board(reopened_board)
        self.assertEqual(board_lines(read_file(self.path)), final_board, "filtering changes nothing on disk")


def _json(value):
    return json.dumps(value, separators=(",", ":"))


if __name__ == "__main__":
    unittest.main()

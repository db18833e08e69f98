"""End-to-end tests of the Story Map canvas in the real window, on a document with two boards:
the narrative analysis answering from its worker, dragging inside and across columns, Review and
Apply, resizing a column, a set, the linear view, export to the clipboard, and the map coming
back as it was left after the program starts again."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from webdriver import ELEMENT  # noqa: E402
from pointer import right_click  # noqa: E402
from story_map_steps import StoryMapSteps  # noqa: E402
from workspace import WorkspaceTestCase, artifact, read_file, script_dialogs, start_harness  # noqa: E402

harness = None

DOCUMENT = (
    "# Novel\n\n"
    "## Act One\n\n"
    "* Opening ::#story ::#story/start ::#id/open\n"
    "* Meeting ::#story ::#id/meet\n\n"
    "## Act Two\n\n"
    "* Storm ::#story ::#id/storm ::#type/ending\n\n"
    "# Notes\n\n"
    "## Ideas\n\n"
    "* A lighthouse\n"
)

# The canvas node holding a card or frame whose title is arguments[0].
NODE_BY_TITLE = """
    const [title, kind] = arguments;
    const selector = kind === 'card' ? '[data-map-card]' : '[data-map-frame]';
    const titleSelector = kind === 'card' ? '.story-map-card-title' : '.story-map-frame-title';
    for (const el of document.querySelectorAll(selector)) {
        const t = el.querySelector(titleSelector);
        if (t && t.textContent.trim() === title) return el.closest('.react-flow__node');
    }
    return null;
"""

NODE_STATE = """
    const [title, kind] = arguments;
    const selector = kind === 'card' ? '[data-map-card]' : '[data-map-frame]';
    const titleSelector = kind === 'card' ? '.story-map-card-title' : '.story-map-frame-title';
    for (const el of document.querySelectorAll(selector)) {
        const t = el.querySelector(titleSelector);
        if (t && t.textContent.trim() === title) {
            const node = el.closest('.react-flow__node');
            return {transform: node.style.transform, width: node.style.width || String(node.offsetWidth),
                    height: node.style.height || String(node.offsetHeight)};
        }
    }
    return null;
"""


def setUpModule():
    global harness
    harness = start_harness()
    WorkspaceTestCase.harness = harness


def tearDownModule():
    harness.stop()


class StoryMapCanvas(StoryMapSteps, WorkspaceTestCase):
    def setUp(self):
        super().setUp()
        self.new_story_document("canvas-", "Novel.md", DOCUMENT)
        self.side = self.path + ".tessmarch-map.json"

    def open_document(self, again=False):
        script_dialogs(self.harness, self.path)
        self.click_text("Open File")
        if again:
            # The window was ended by the driver, not closed: the file's open marker is still set.
            self.click_text("Open Anyway", timeout=30)
        try:
            self.wait_for_title("Novel.md")
        except AssertionError:
            self.app.screenshot(artifact("story-map-canvas-open-failed.png"))
            raise
        self.wait_for_text("Opening", timeout=60)

    def open_map(self):
        self.show_story_map(analysed=False)

    def node(self, title, kind="card"):
        return self.app.wait_for(NODE_BY_TITLE, 20, title, kind)[ELEMENT]

    def title_of(self, title, kind="card"):
        return self.app.wait_for("""
            const [title, kind] = arguments;
            const sel = kind === 'card' ? '.story-map-card-title' : '.story-map-frame-title';
            return [...document.querySelectorAll(sel)].find((t) => t.textContent.trim() === title) || null;
        """, 20, title, kind)[ELEMENT]

    def state(self, title, kind="card"):
        return self.app.execute(NODE_STATE, title, kind)

    def test_the_story_analysis_answers_from_the_narrative_worker(self):
        self.open_document()
        self.open_map()
        analysed = self.app.wait_for("""
            const h = document.querySelector('.story-map-health[data-story-analysis="worker"]');
            return h ? h.getAttribute('data-story-nodes') : null;
        """, 60)
        self.assertEqual(analysed, "3")
        # The cards drawn by their story type: the start card points right, the ending left. The
        # canvas takes the answer in after the status bar has shown it.
        shapes = self.app.wait_for("""
            const shapes = [...document.querySelectorAll('[data-map-card]')].map((e) => e.dataset.shape).sort();
            return shapes.includes('start') && shapes.includes('ending') ? shapes : null;
        """, 30)
        self.assertEqual(shapes, ["ending", "rect", "rect", "start"])

    def test_story_cards_have_ports_and_a_box_drawn_right_to_left_selects_only_what_it_touches(self):
        self.open_document()
        self.open_map()
        self.app.wait_for("return !!document.querySelector('.story-map-health[data-story-analysis=\"worker\"]')", 60)
        ports = self.app.wait_for("""
            const out = {};
            for (const card of document.querySelectorAll('[data-map-card]')) {
                const title = card.querySelector('.story-map-card-title')?.textContent.trim();
                const node = card.closest('.react-flow__node');
                const kinds = [...node.querySelectorAll('.story-map-port')].map((p) => p.dataset.portKind).sort();
                out[title] = kinds;
            }
            return out['Opening'] && out['Opening'].length ? out : null;
        """, 30)
        self.assertEqual(ports["Opening"], ["input", "output"])
        self.assertEqual(ports["A lighthouse"], [])

        # Shift + drag from inside the column's right edge leftwards, across the middle of both cards.
        column = self.app.rect(self.node("Act One", "frame"))
        opening = self.app.rect(self.node("Opening"))
        meeting = self.app.rect(self.node("Meeting"))
        start = (int(column["x"] + column["width"] - 8), int(opening["y"] + 20))
        end = (int(opening["x"] + opening["width"] / 2), int(meeting["y"] + 20))
        moves = [{"type": "pointerMove", "duration": 30, "origin": "viewport", "x": int(start[0] + (end[0] - start[0]) * i / 10),
                  "y": int(start[1] + (end[1] - start[1]) * i / 10)} for i in range(1, 11)]
        actions = [{"type": "pointerMove", "duration": 0, "origin": "viewport", "x": start[0], "y": start[1]},
                   {"type": "pointerDown", "button": 0}] + moves + [{"type": "pointerUp", "button": 0}]
        keys = [{"type": "keyDown", "value": "\ue008"}] + [{"type": "pause", "duration": 0}] * len(actions) + [{"type": "keyUp", "value": "\ue008"}]
        self.app.perform({"type": "key", "id": "keyboard", "actions": keys},
                         {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                          "actions": [{"type": "pause", "duration": 0}] + actions + [{"type": "pause", "duration": 0}]})
        selected = self.app.wait_for("""
            const titles = [...document.querySelectorAll('.react-flow__node.selected')]
                .map((n) => (n.querySelector('.story-map-card-title, .story-map-frame-title') || {}).textContent?.trim()).sort();
            return titles.length ? titles : null;
        """, 20)
        self.assertEqual(selected, ["Meeting", "Opening"])

    def test_a_cards_context_menu_is_worked_by_keyboard_and_gives_focus_back(self):
        self.open_document()
        self.open_map()
        right_click(self.app, self.node("Meeting"))
        self.app.wait_for("return !!document.querySelector('[role=\"menu\"][aria-label=\"Card actions\"]')")
        # The card pointed at became the selection before the menu asked what it may offer.
        self.assertTrue(self.app.execute(NODE_BY_TITLE.replace("return el.closest('.react-flow__node')",
                                                                "return el.closest('.react-flow__node').classList.contains('selected')"),
                                         "Meeting", "card"))
        # The menu's length follows the commands the selection allows; stop at the entry.
        for _ in range(60):
            self.app.press("down")
            if self.app.execute("return document.activeElement.textContent.trim()") == "Add card":
                break
        self.assertEqual(self.app.execute("return document.activeElement.textContent.trim()"), "Add card")
        self.app.press("enter")
        # The card is added where the menu was opened: into the column under the pointer.
        added = self.app.wait_for("""
            const title = [...document.querySelectorAll('.story-map-card-title')].find((t) => t.textContent.trim() === 'New card');
            const node = title && title.closest('.react-flow__node');
            return node && node.classList.contains('selected') ? node.getAttribute('data-id') : null;
        """, 30)
        self.assertTrue(added)
        self.app.wait_for("return !document.querySelector('[role=\"menu\"]')")

        right_click(self.app, self.node("Opening"))
        self.app.press("escape")
        focused = self.app.wait_for("""
            if (document.querySelector('[role="menu"]')) return null;
            const node = document.activeElement.closest('.react-flow__node');
            return node ? node.querySelector('.story-map-card-title').textContent.trim() : null;
        """, 20)
        self.assertEqual(focused, "Opening")

    def test_arranging_applying_sets_reading_exporting_and_reopening(self):
        # This walk needs the canvas's room from the first fit.
        self.keep_side_panels_closed()
        self.open_document()
        self.open_map()
        self.wait_on_disk("the first side file", lambda: os.path.exists(self.side))
        markdown = read_file(self.path)
        first_side = read_file(self.side)

        # Inside its column: the side file changes, the Markdown stays byte for byte.
        meeting = self.node("Meeting")
        # A short move: at the fitted zoom the card may stand close to its column's right edge.
        self.app.drag(meeting, meeting, target_offset=(-10, 8))
        self.wait_on_disk("the moved card in the side file", lambda: read_file(self.side) != first_side)
        self.assertEqual(read_file(self.path), markdown)
        self.assertFalse(self.app.execute(
            "return (document.querySelector('.story-map-review-button') || {}).textContent?.includes('(1)') || false"))

        # Into the other column: one change to review; Apply, then the Save menu item.
        # Into the column's lower part, in proportion: the fitted zoom depends on the room the
        # canvas had when it opened, and a fixed offset can fall below a small frame.
        act_two = self.node("Act Two", "frame")
        self.app.drag(self.node("Opening"), act_two, target_offset=(0, int(self.app.settled_rect(act_two)["height"] * 0.35)))
        self.click_text("Review (1)", ".story-map-review-button")
        self.wait_for_text("1 change")
        self.wait_for_text("“Opening”: Act One → Act Two")
        self.click_text("Apply", ".story-map-review button")
        self.app.wait_for("return !document.querySelector('.story-map-review')")
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-save"}), None)
        self.wait_on_disk("the card in its new column", lambda: read_file(self.path).split("## Act Two")[1].find("Opening") > 0)
        self.assertNotIn("Opening", read_file(self.path).split("## Act Two")[0])

        # Resize a column by its corner once it is selected.
        self.app.click(self.title_of("Act One", "frame"))
        before = self.state("Act One", "frame")
        handle = self.app.wait_for_element(".react-flow__resize-control.handle.bottom.right")
        self.app.drag(handle, handle, target_offset=(120, 90))
        self.app.wait_for("""
            const [title, width] = arguments;
            for (const t of document.querySelectorAll('.story-map-frame-title'))
                if (t.textContent.trim() === title) return t.closest('.react-flow__node').offsetWidth > Number(width);
            return false;
        """, 20, "Act One", before["width"].replace("px", ""))

        # A set of the selected card, from the Sets panel. The card is chosen first: the panel
        # narrows the canvas, which may then no longer show it.
        # Pressed near its top: the card moved in above overlaps its lower half.
        storm = self.node("Storm")
        height = self.app.rect(storm)["height"]
        self.app.perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            {"type": "pointerMove", "duration": 0, "origin": {ELEMENT: storm}, "x": 0, "y": -int(height * 0.3)},
            {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]})
        self.app.wait_for("return document.querySelector('.react-flow__node.selected .story-map-card-title')?.textContent.trim() === 'Storm'", 20)
        # The map in this window has room for two panes beside the canvas: the story panels make
        # way for Sets and the linear view.
        for pane, title in ((".story-map-library-pane", "Library"), (".story-map-inspector-pane", "Story Inspector")):
            if self.app.execute("return !!document.querySelector(arguments[0])", pane):
                self.menu_item("Panels", title)
                self.app.wait_for("return !document.querySelector(arguments[0])", 30, pane)
        if not self.app.execute("return !!document.querySelector('.story-map-reader')"):
            self.menu_item("Panels", "Linear view")
        self.menu_item("Panels", "Sets")
        self.click_text("Save current selection…", ".story-map-sets button")
        # The Panels menu gives focus back to its button as it closes, which on a loaded machine
        # can come after the name field took it: the writer clicks into the field.
        self.app.click(self.app.wait_for("return document.querySelector('.story-map-sets input[name=\"name\"]')", 20)[ELEMENT])
        self.app.type_text("Climax")
        self.click_text("Create", ".story-map-sets button")
        try:
            self.app.wait_for("return [...document.querySelectorAll('[data-set-row=\"set\"]')].some((r) => r.textContent.includes('Climax'))")
        except AssertionError:
            self.app.screenshot(artifact("story-map-canvas-no-set.png"))
            raise

        # A single story card is read as its story path; the writer picks document order, which
        # reads the selected card's column. Then the selection goes to the clipboard.
        self.assertEqual(self.app.execute("return document.querySelector('.story-map-reader select').value"), "path")
        self.read_sequence("linear")
        self.app.wait_for("return (document.querySelector('[data-reader-totals]') || {}).textContent?.includes('Column: Act Two')")
        passages = self.app.execute("return [...document.querySelectorAll('.story-map-passage-text')].map((p) => p.textContent)")
        self.assertEqual(passages, ["Storm", "Opening"])
        self.menu_item("Export cards…", "Copy to clipboard (Markdown)")
        self.wait_for_text("2 selected cards copied as Markdown.")
        clip = self.app.invoke("read_clipboard_import_content")["ok"]["plainText"]
        self.assertIn("### 1 · Novel / Act Two", clip)
        self.assertIn("Opening", clip)

        self.app.screenshot(artifact("story-map-canvas.png"))
        moved = self.state("Meeting")
        sized = self.state("Act One", "frame")
        self.wait_on_disk("the set in the side file", lambda: "Climax" in read_file(self.side))

        # Close and reopen: positions, frame sizes and the set come back from the side file.
        self.restart()
        self.open_document(again=True)
        self.open_map()
        try:
            self.app.wait_for(NODE_BY_TITLE, 30, "Meeting", "card")
        finally:
            self.app.screenshot(artifact("story-map-canvas-reopened.png"))
        self.assertEqual(self.state("Meeting"), moved)
        self.assertEqual(self.state("Act One", "frame"), sized)
        if not self.app.execute("return !!document.querySelector('.story-map-sets')"):
            self.menu_item("Panels", "Sets")
        self.app.wait_for("return [...document.querySelectorAll('[data-set-row=\"set\"]')].some((r) => r.textContent.includes('Climax'))")

    def test_a_board_hidden_through_the_boards_menu_search_comes_back_with_layout_undo(self):
        self.open_document()
        self.open_map()
        self.node("A lighthouse")
        trigger = self.app.wait_for("return document.querySelector('[data-boards-menu]')", 20)
        self.app.click(trigger[ELEMENT])
        field = self.app.wait_for_element("input[aria-label='Find board…']")
        self.app.click(field)
        self.app.type_text("not")
        # Typing stays in the field, and the search leaves the one board it finds.
        self.app.wait_for("""
            const names = [...document.querySelectorAll('[data-board-switch]')].map((e) => e.textContent.replace('✓', '').trim());
            return names.length === 1 && names[0] === 'Notes' && document.activeElement?.getAttribute('aria-label') === 'Find board…';
        """, 20)
        self.app.click(self.app.find("[data-board-switch]"))
        self.app.wait_for("return document.querySelector('[data-board-count]')?.textContent === '1 of 2 boards selected'", 20)
        self.app.wait_for("return !(function () {" + NODE_BY_TITLE + "}).apply(null, arguments);", 20, "A lighthouse", "card")
        self.app.press("escape")
        self.menu_item("History", "Undo layout")
        self.app.wait_for(NODE_BY_TITLE, 20, "A lighthouse", "card")


if __name__ == "__main__":
    unittest.main()

"""End-to-end test of editing in the Story Map's linear view, in the real window, on a document
with two boards: a double click on a word opens the card's source in place of the passage with the
caret before that word, Shift+Enter adds a line, Enter keeps the edit and the Save menu item
writes it; Escape leaves another edit without changing the file."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from story_map_steps import StoryMapSteps  # noqa: E402
from workspace import WorkspaceTestCase, artifact, read_file, start_harness  # noqa: E402

harness = None

DOCUMENT = (
    "# Lighthouse\n\n"
    "## Act One\n\n"
    "* The keeper climbs the tower\n"
    "* A stranger waits below\n\n"
    "## Act Two\n\n"
    "* The storm breaks\n\n"
    "# Notes\n\n"
    "## Ideas\n\n"
    "* Gulls on the rail\n"
)

# The passage of the linear view whose text starts with arguments[0].
PASSAGE = """
    return [...document.querySelectorAll('.story-map-passage')]
        .find((p) => (p.querySelector('.story-map-passage-text') || {}).textContent?.trim().startsWith(arguments[0])) || null;
"""

# Where the first letter of the word arguments[1] of that passage is drawn: a point in its left
# quarter, so the caret goes before it. Null while the passage is not drawn.
LETTER_POINT = """
    const [start, word] = arguments;
    const text = [...document.querySelectorAll('.story-map-passage-text')]
        .find((p) => p.textContent.trim().startsWith(start));
    if (!text) return null;
    const walker = document.createTreeWalker(text, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const at = node.data.indexOf(word);
        if (at < 0) continue;
        const range = document.createRange();
        range.setStart(node, at);
        range.setEnd(node, at + 1);
        const r = range.getBoundingClientRect();
        if (r.width === 0) return null;
        return [Math.round(r.left + r.width * 0.25), Math.round(r.top + r.height / 2)];
    }
    return null;
"""

EDITOR = """
    const field = document.querySelector('textarea.story-map-passage-editor');
    return field && document.activeElement === field
        ? {value: field.value, caret: field.selectionStart, end: field.selectionEnd} : null;
"""


def setUpModule():
    global harness
    harness = start_harness()
    WorkspaceTestCase.harness = harness


def tearDownModule():
    harness.stop()


class LinearViewEditing(StoryMapSteps, WorkspaceTestCase):
    def setUp(self):
        super().setUp()
        self.new_story_document("reader-", "Lighthouse.md", DOCUMENT)

    def still_point(self, start, word, timeout=30.0):
        """The word's letter once it has stood at the same place for a while: the map fits its
        view, the panels take their room and the analysis redraws after the first frames."""
        deadline = time.monotonic() + timeout
        last, same = None, 0
        while time.monotonic() < deadline:
            now = self.app.execute(LETTER_POINT, start, word)
            same = same + 1 if now is not None and now == last else 0
            if same >= 3:
                return now
            last = now
            time.sleep(0.25)
        self.app.screenshot(artifact("story-map-reader-moving.png"))
        raise AssertionError(f"the word {word!r} of {start!r} did not stand still: {last}")

    def press_at(self, point, clicks):
        actions = [{"type": "pointerMove", "duration": 0, "origin": "viewport", "x": point[0], "y": point[1]}]
        for i in range(clicks):
            if i:
                actions.append({"type": "pause", "duration": 60})
            actions += [{"type": "pointerDown", "button": 0}, {"type": "pause", "duration": 30}, {"type": "pointerUp", "button": 0}]
        self.app.perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": actions})

    def open_editor_at(self, start, word):
        """Double clicks the word once the passage stands still; answers the open editor."""
        self.press_at(self.still_point(start, word), 2)
        try:
            return self.app.wait_for(EDITOR, 20)
        except AssertionError:
            self.app.screenshot(artifact("story-map-reader-no-editor.png"))
            raise

    def passage_text(self, start):
        return self.app.wait_for("""
            const p = (function () {""" + PASSAGE + """}).apply(null, arguments);
            return p && !p.querySelector('textarea') ? p.querySelector('.story-map-passage-text').textContent : null;
        """, 20, start)

    def test_editing_in_place_saves_with_enter_and_escape_leaves_the_file_alone(self):
        self.open_story_document("Lighthouse.md", "The keeper climbs the tower")
        self.show_story_map()
        if not self.app.execute("return !!document.querySelector('.story-map-reader')"):
            self.menu_item("Panels", "Linear view")
        self.app.wait_for(PASSAGE, 30, "The keeper")

        # A click selects the card, and the view then reads its column; the passages settle again.
        self.press_at(self.still_point("The keeper", "keeper"), 1)
        self.app.wait_for("return (document.querySelector('[data-reader-totals]') || {}).textContent?.includes('Column: Act One')", 30)

        editor = self.open_editor_at("The keeper", "climbs")
        self.assertEqual(editor["value"], "The keeper climbs the tower")
        self.assertEqual((editor["caret"], editor["end"]), (len("The keeper "), len("The keeper ")))
        self.app.type_text("slowly ")
        self.app.press("end")
        self.app.press("shift+enter")
        self.app.type_text("Gulls circle.")
        self.assertEqual(self.app.execute(EDITOR)["value"], "The keeper slowly climbs the tower\nGulls circle.")
        self.app.press("enter")
        shown = self.passage_text("The keeper")
        self.assertIn("The keeper slowly climbs the tower", shown)
        self.assertIn("Gulls circle.", shown)

        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-save"}), None)
        self.wait_on_disk("the edit in the file", lambda: "* The keeper slowly climbs the tower\n  Gulls circle.\n" in read_file(self.path))
        saved = read_file(self.path)
        self.assertIn("* A stranger waits below\n", saved)
        self.assertIn("# Notes\n\n## Ideas\n\n* Gulls on the rail\n", saved)

        # Another edit, left with Escape: the passage and the file stay as they were.
        editor = self.open_editor_at("A stranger", "waits")
        self.assertEqual(editor["caret"], len("A stranger "))
        self.app.type_text("never ")
        self.app.press("escape")
        self.assertEqual(self.passage_text("A stranger").strip(), "A stranger waits below")
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-save"}), None)
        # Past the auto-save's delay too: nothing is waiting to be written.
        time.sleep(2)
        self.assertEqual(read_file(self.path), saved)
        self.app.screenshot(artifact("story-map-reader.png"))


if __name__ == "__main__":
    unittest.main()

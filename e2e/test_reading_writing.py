"""End-to-end tests of the reading and writing windows in the real program: the Read Window
opened from the header beside the board, following an edit within a second but not while frozen,
and storing its place in the document when it closes; the count inspector's "Document Statistics"
for a known document, with a display switch that reaches the file's count settings; and a column
written in the composition window, saved when it closes, and kept open with the conflict shown
when the file changed on disk meanwhile; global Zen stepping through columns and cards."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import wait_until  # noqa: E402
from webdriver import ELEMENT  # noqa: E402
from pointer import click_at  # noqa: E402
from workspace import WorkspaceTestCase, artifact, open_window_by, read_file, start_harness, write_file  # noqa: E402

harness = None

# Two counted cards: "Hello world" (2 words, 11 characters) and "Don't stop-motion" (3 words,
# 17 characters); the fenced card counts nothing.
DOCUMENT = """\
---
auto_save: false
---

# Novel

## Draft

* **Hello** _world_
* Don't stop-motion

## Notes

* ```
  code counts nothing
  ```

## Archive

"""

CARD_WITH_TEXT = """
    return [...document.querySelectorAll('[data-card-root]')]
        .find((card) => card.innerText.includes(arguments[0])) || null;
"""

EDITOR = "textarea[data-card-editor]"
HAS_TEXT = "return document.body.innerText.includes(arguments[0])"


def setUpModule():
    global harness
    harness = start_harness()
    ReadingWritingCase.harness = harness


def tearDownModule():
    harness.stop()


class ReadingWritingCase(WorkspaceTestCase):
    def setUp(self):
        super().setUp()
        name = self.id().rsplit(".", 1)[-1]
        self.path = os.path.join(harness.home, "stories", f"{name}.md")
        write_file(self.path, DOCUMENT)
        self.open_file(self.path)
        self.wait_for_title(os.path.basename(self.path))
        self.app.wait_for("return !!document.querySelector('[data-card-root]')")
        self.main = self.app.window_handle()

    def frames(self):
        self.app.execute_async("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));")

    def screenshot(self, name):
        self.frames()
        self.app.screenshot(artifact(name))

    def open_window(self, click):
        """Runs `click` and switches to the window it opens; answers its handle."""
        handle = open_window_by(self.app, click)
        self.app.switch_to(handle)
        self.addCleanup(self.back_to_main)
        return handle

    def back_to_main(self):
        if self.main in self.app.window_handles():
            self.app.switch_to(self.main)

    def close_current_window(self):
        """Asks the shell to close this window, as its title bar's close button does."""
        self.app.invoke("window.close", {})

    def card(self, text):
        found = self.app.wait_for(CARD_WITH_TEXT, 20, text)
        return next(iter(found.values()))

    def edit_card(self, old, new):
        card = self.card(old)
        click_at(self.app, card)
        self.app.wait_for("return document.activeElement?.closest('[data-card-root]') === arguments[0]", 10, {ELEMENT: card})
        self.app.press("enter")
        field = self.app.wait_for(f"return document.querySelector('{EDITOR}')", 10)
        self.app.execute("arguments[0].select()", field)
        self.app.type_text(new)
        self.app.press("enter")
        self.app.wait_for(f"return !document.querySelector('{EDITOR}')", 10)

    def save(self):
        before = read_file(self.path)
        self.assertEqual(self.app.invoke("automation.activate_menu_item", {"id": "app-save"}), {"ok": None})
        wait_until(lambda: read_file(self.path) != before, 20, "the save to reach the file")
        return read_file(self.path)

    def wait_for_file(self, condition, what, timeout=20.0):
        deadline = time.monotonic() + timeout
        while not condition(read_file(self.path)):
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}; the file holds:\n{read_file(self.path)}")
            time.sleep(0.1)


class ReadWindow(ReadingWritingCase):
    def test_the_read_window_follows_the_board_but_not_while_frozen_and_keeps_its_place(self):
        self.app.wait_for("return !!document.querySelector(\"button[aria-label='Read Window']\")", 20)
        self.open_window(lambda: self.app.click(self.app.find("button[aria-label='Read Window']")))
        companion = self.app.window_handle()
        self.app.wait_for(HAS_TEXT, 30, "Don't stop-motion")
        self.screenshot("read-window.png")

        self.app.switch_to(self.main)
        self.edit_card("Don't stop-motion", "The harbour at dawn")
        self.app.switch_to(companion)
        self.app.wait_for(HAS_TEXT, 1.0, "The harbour at dawn")

        self.app.wait_for("const b = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Freeze'); b?.click(); return !!b", 10)
        self.app.wait_for("return [...document.querySelectorAll('button')].some((b) => b.textContent === 'Resume sync')", 10)
        self.app.switch_to(self.main)
        self.edit_card("The harbour at dawn", "The lighthouse keeper")
        self.card("The lighthouse keeper")
        self.app.switch_to(companion)
        # The parent sends within a tenth of a second; a frozen view must still show the old text.
        self.app.execute_async("const done = arguments[0]; setTimeout(() => done(true), 800);")
        self.assertFalse(self.app.execute(HAS_TEXT, "The lighthouse keeper"))
        self.assertTrue(self.app.execute(HAS_TEXT, "The harbour at dawn"))

        self.close_current_window()
        wait_until(lambda: companion not in self.app.window_handles(), 20, "the Read Window to close")
        self.app.switch_to(self.main)
        text = self.save()
        self.assertIn("companion_window:", text)
        self.assertRegex(text, r"companion_window:\n\s+x: -?\d+\n\s+y: -?\d+\n\s+width: \d+\n\s+height: \d+")


class CountInspector(ReadingWritingCase):
    def test_the_inspector_shows_the_documents_statistics_and_changes_its_count_settings(self):
        self.open_window(lambda: self.app.click(self.app.wait_for_element("button[aria-label='Open document statistics inspector']")))
        self.app.wait_for(HAS_TEXT, 30, "Document Statistics")
        rows = self.app.wait_for("""
            const rows = [...document.querySelectorAll('.count-inspector-row')].map((r) => r.innerText.replace(/\\s+/g, ' ').trim());
            return rows.length >= 2 ? rows : null;""", 20)
        self.assertIn("Words 5", rows)
        self.assertIn("Characters (incl. spaces) 28", rows)
        self.assertIn("Counted cards 3", rows)
        self.screenshot("count-inspector.png")

        self.app.wait_for("""
            const box = [...document.querySelectorAll('label')].find((l) => l.textContent.includes('Show character count'))?.querySelector('input');
            if (!box) return false;
            box.click();
            return true;""", 10)
        # The parent applies the change and sends the inspector its new payload.
        self.app.wait_for("return ![...document.querySelectorAll('.count-inspector-row')].some((r) => r.innerText.includes('Characters'))", 10)
        self.app.switch_to(self.main)
        text = self.save()
        self.assertIn("count_stats:", text)
        self.assertIn("document_count_mode: words", text)


class CompositionWindow(ReadingWritingCase):
    def open_composition(self, title="Open in composition", command="openComposition"):
        card = self.card("Hello world")
        click_at(self.app, card)
        self.app.wait_for("return document.activeElement?.closest('[data-card-root]') === arguments[0]", 10, {ELEMENT: card})

        def from_palette():
            self.app.press("ctrl+shift+p")
            self.app.wait_for("return document.activeElement?.closest('[data-command-palette]') !== null", 10)
            self.app.type_text(title)
            self.app.wait_for("return document.querySelector('[data-command-palette] [cmdk-item][data-selected=\"true\"]')?.dataset.commandId === arguments[0]", 10, command)
            self.app.press("enter")

        handle = self.open_window(from_palette)
        self.app.wait_for("return !!document.querySelector('[role=toolbar][aria-label=\"Composition controls\"]')", 30)
        self.app.wait_for(HAS_TEXT, 20, "Hello world")
        return handle

    def test_a_column_edited_in_composition_is_saved_when_the_window_closes(self):
        window = self.open_composition()
        self.screenshot("composition-window.png")
        self.edit_card("Hello world", "Written in composition")
        self.close_current_window()
        wait_until(lambda: window not in self.app.window_handles(), 20, "the composition window to close")
        self.wait_for_file(lambda t: "* Written in composition" in t, "the edit in the file")
        self.assertIn("file_open: true", read_file(self.path))

    def test_closing_after_the_file_changed_on_disk_keeps_the_window_open_with_the_conflict(self):
        window = self.open_composition()
        self.edit_card("Hello world", "Written in composition")
        changed = read_file(self.path).replace("Don't stop-motion", "Changed elsewhere")
        write_file(self.path, changed)
        self.close_current_window()
        self.app.wait_for("return document.querySelector('[role=alert]')?.innerText.includes('changed on disk') ?? false", 20)
        self.assertIn(window, self.app.window_handles())
        self.assertEqual(read_file(self.path), changed)
        self.screenshot("composition-conflict.png")
        # A second close lets the edits go.
        self.close_current_window()
        wait_until(lambda: window not in self.app.window_handles(), 20, "the composition window to close")
        self.assertEqual(read_file(self.path), changed)

    def test_global_zen_steps_to_the_next_column_and_saves_an_edit_there_on_close(self):
        window = self.open_composition("Open global Zen", "openGlobalZen")
        location = "return document.querySelector('.composition-location')?.innerText ?? ''"
        self.assertEqual(self.app.execute(location), "Novel / Draft")
        # Right steps on to the next chosen column; focus must not be in a text field.
        self.app.execute("document.activeElement?.blur()")
        self.app.press("right")
        self.app.wait_for(f"{location.replace('return ', 'return (')}) === 'Novel / Notes'", 10)
        self.app.wait_for(HAS_TEXT, 10, "code counts nothing")
        self.assertNotIn("Don't stop-motion", self.app.execute("return document.querySelector('.composition-paper').innerText"))
        self.screenshot("global-zen.png")
        self.app.press("left")
        self.app.wait_for(f"{location.replace('return ', 'return (')}) === 'Novel / Draft'", 10)
        self.edit_card("Don't stop-motion", "Written in global Zen")
        self.close_current_window()
        wait_until(lambda: window not in self.app.window_handles(), 20, "the composition window to close")
        self.wait_for_file(lambda t: "* Written in global Zen" in t, "the edit in the file")

    def test_global_zen_selects_the_cards_of_the_column_with_up_and_down(self):
        self.open_composition("Open global Zen", "openGlobalZen")
        selected = """
            const card = document.activeElement?.closest('.composition-paper [data-card-root]');
            return card ? card.innerText.includes(arguments[0]) : false;
        """
        # With focus on no card, Down takes the first card of the column shown.
        self.app.execute("document.activeElement?.blur()")
        self.app.press("down")
        self.app.wait_for(selected, 30, "Hello world")
        self.app.press("down")
        self.app.wait_for(selected, 30, "Don't stop-motion")
        self.app.press("up")
        self.app.wait_for(selected, 30, "Hello world")
        self.assertEqual(self.app.execute("return document.querySelector('.composition-location')?.innerText ?? ''"), "Novel / Draft")


if __name__ == "__main__":
    unittest.main()

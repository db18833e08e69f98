"""End-to-end test of the settings dialog in the real window: opened from the application menu,
a change saved from it reaches the file's front matter."""

import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import wait_until  # noqa: E402
from workspace import (  # noqa: E402
    WorkspaceTestCase,
    answer_next_dialogs,
    artifact,
    read_file,
    script_dialogs,
    start_harness,
    write_file,
)

harness = None


def setUpModule():
    global harness
    harness = start_harness()
    WorkspaceTestCase.harness = harness


def tearDownModule():
    harness.stop()


DIALOG = '[role="dialog"].settings-dialog'
PANEL_IS = f"const p = document.querySelector('{DIALOG} [role=\"tabpanel\"]'); return !!p && p.dataset.category === arguments[0]"
PRESET_SHOWN = f"""
    const b = document.querySelector('{DIALOG} button[aria-pressed="true"]');
    return !!b && b.textContent === arguments[0];
"""
# Sets a field the way typing or dragging would, so the page's own handlers see the change.
SET_FIELD = """
    const el = document.querySelector(arguments[0]);
    if (!el) return false;
    const proto = el instanceof HTMLSelectElement ? HTMLSelectElement.prototype : HTMLInputElement.prototype;
    Object.getOwnPropertyDescriptor(proto, 'value').set.call(el, arguments[1]);
    el.dispatchEvent(new Event('input', { bubbles: true }));
    el.dispatchEvent(new Event('change', { bubbles: true }));
    return true;
"""
OUTPUT_SHOWS = f"""
    const row = [...document.querySelectorAll('{DIALOG} [data-settings-row]')]
        .find((r) => r.querySelector('h3')?.textContent === arguments[0]);
    return !!row && row.querySelector('output')?.textContent === arguments[1];
"""
DOCUMENT = "# Plot\n\n## Ideas\n\n* The keeper wakes ![[lamp.png]]\n\n## Archive\n"
TWO_BOARDS = ("# Plot\n\n## Ideas\n\n* The keeper wakes ![[lamp.png]]\n\n* The lamp goes \"out\".\n\n## Archive\n\n"
              "# Coast\n\n## Harbour\n\n* Boats come in.\n\n## Archive\n")
# What the Markdown builder makes of TWO_BOARDS with the default read options and export settings.
TWO_BOARDS_MARKDOWN = ("# Plot\n## Ideas\nThe keeper wakes ![[lamp.png]]\n---\nThe lamp goes \"out\".\n"
                       "# Coast\n## Harbour\nBoats come in.\n")


class SettingsDialogCase(WorkspaceTestCase):
    def setUp(self):
        super().setUp()
        self.folder = tempfile.mkdtemp(prefix="settings-", dir=harness.home)
        self.path = os.path.join(self.folder, "Novel.md")
        write_file(self.path, DOCUMENT)

    def on_disk(self, holds, what):
        def check():
            try:
                return holds(read_file(self.path))
            except OSError:
                return False

        wait_until(check, 20, what)
        return read_file(self.path)

    def open_document(self):
        script_dialogs(self.harness, self.path)
        self.click_text("Open File")
        self.wait_for_title("Novel.md")
        self.on_disk(lambda t: "file_open: true" in t, "the open marker in the file")

    def open_settings(self, category=None):
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-settings"}), None)
        self.app.wait_for(f"return !!document.querySelector('{DIALOG}')")
        if category:
            self.show_category(category)

    def show_category(self, key):
        self.app.execute(f"document.querySelector('{DIALOG} [role=tab][data-category=\"' + arguments[0] + '\"]').click()", key)
        self.app.wait_for(PANEL_IS, 20, key)

    def set_field(self, selector, value):
        self.app.wait_for(SET_FIELD, 20, f"{DIALOG} {selector}", value)

    def press_in_dialog(self, text):
        self.click_text(text, f"{DIALOG} button")

    def closed(self):
        self.app.wait_for(f"return !document.querySelector('{DIALOG}')")

    def test_the_language_and_auto_save_delay_saved_in_the_dialog_reach_the_front_matter(self):
        self.open_document()
        self.open_settings()
        # A picture of each category, kept with the test's artefacts.
        keys = self.app.execute(f"return [...document.querySelectorAll('{DIALOG} [role=tab]')].map((t) => t.dataset.category)")
        self.assertEqual(len(keys), 13)
        for key in keys:
            self.show_category(key)
            self.app.screenshot(artifact(f"settings-{key}.png"))
        self.show_category("general")
        self.set_field("select[aria-label='Language']", "de")
        self.show_category("fileSaving")
        self.press_in_dialog("30 seconds")
        self.app.wait_for(PRESET_SHOWN, 20, "30 seconds")
        self.press_in_dialog("Save settings")
        self.closed()
        self.app.wait_for("return document.documentElement.lang === 'de'")

        # The new delay is long: the writer saves from the menu.
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-save"}), None)
        saved = self.on_disk(lambda t: "auto_save_delay_ms: 30000" in t and "language: de" in t, "the language and delay in the front matter")
        self.assertIn("* The keeper wakes", saved)

    def test_changes_left_with_cancel_change_nothing(self):
        self.open_document()
        scale = "return localStorage.getItem('kanban_app_view_scale')"
        stored = self.app.execute(scale)
        on_disk = read_file(self.path)
        self.open_settings("appearance")
        self.set_field("input[aria-label='UI size']", "1.3")
        self.app.wait_for(OUTPUT_SHOWS, 20, "UI size", "130%")
        self.show_category("fileSaving")
        self.press_in_dialog("30 seconds")
        self.app.wait_for(PRESET_SHOWN, 20, "30 seconds")
        self.press_in_dialog("Cancel")
        self.closed()
        self.assertEqual(self.app.execute(scale), stored)

        self.open_settings("appearance")
        self.app.wait_for(OUTPUT_SHOWS, 20, "UI size", "100%")
        self.show_category("fileSaving")
        self.app.wait_for(PRESET_SHOWN, 20, "Instant (300ms)")
        self.press_in_dialog("Cancel")
        self.closed()
        self.assertEqual(read_file(self.path), on_disk)

    def test_cleaning_unused_media_deletes_only_the_unused_file(self):
        board = os.path.join(self.folder, "assets", "doc-novel", "boards", "board-plot")
        os.makedirs(board)
        used = os.path.join(board, "lamp.png")
        unused = os.path.join(board, "forgotten.png")
        for path in (used, unused):
            with open(path, "wb") as f:
                f.write(b"\x89PNG\r\n\x1a\n" + b"\0" * 64)
        self.open_document()
        self.open_settings("assets")
        self.press_in_dialog("Clean all boards")
        confirm = '[role="alertdialog"]'
        self.app.wait_for(f"return !!document.querySelector('{confirm}')")
        listed = self.app.execute(f"return document.querySelector('{confirm}').innerText")
        self.assertIn("forgotten.png", listed)
        self.assertNotIn("lamp.png", listed)
        self.app.screenshot(artifact("settings-assets-confirm.png"))
        self.click_text("Delete", f"{confirm} button")
        self.app.wait_for(f"return !document.querySelector('{confirm}')")
        wait_until(lambda: not os.path.exists(unused), 20, "the unused file gone")
        self.assertTrue(os.path.exists(used))


    def test_export_as_markdown_saves_and_copies_what_the_builder_makes(self):
        write_file(self.path, TWO_BOARDS)
        self.open_document()
        self.open_settings("export")
        self.app.screenshot(artifact("settings-export.png"))
        exported = os.path.join(self.folder, "out", "Chosen.md")
        os.makedirs(os.path.dirname(exported))
        answer_next_dialogs(self.harness, exported)
        self.press_in_dialog("Export as Markdown")
        self.wait_for_text("Exported to Chosen.md")
        self.assertEqual(read_file(exported), TWO_BOARDS_MARKDOWN)
        self.press_in_dialog("Copy Markdown to Clipboard")
        self.wait_for_text("Markdown copied to clipboard")
        self.assertOk(self.app.invoke("clipboard.read_text"), TWO_BOARDS_MARKDOWN)

    def test_story_translation_files_are_written_beside_the_document_one_version_at_a_time(self):
        self.open_document()
        self.open_settings("translation")
        self.set_field("input[aria-label='Target languages']", "DE")
        self.press_in_dialog("Add")
        self.app.wait_for(f"return [...document.querySelectorAll('{DIALOG} .settings-chip')].some((c) => c.textContent.startsWith('de'))")
        self.press_in_dialog("Assign missing translation IDs")
        self.wait_for_text("Assigned translation IDs to 1 card(s).")
        self.press_in_dialog("Create / update translation JSON")
        self.wait_for_text("Wrote translation file(s): Novel_de_v001.json")
        first = json.loads(read_file(os.path.join(self.folder, "Novel_de_v001.json")))
        self.assertEqual(first["targetLanguage"], "de")
        [entry] = first["cards"].values()
        self.assertEqual((entry["status"], entry["translation"]), ("new", ""))
        self.assertIn("The keeper wakes", entry["source"])
        self.press_in_dialog("Create / update translation JSON")
        self.wait_for_text("Wrote translation file(s): Novel_de_v002.json")
        self.assertEqual(json.loads(read_file(os.path.join(self.folder, "Novel_de_v002.json")))["cards"], first["cards"])

    def test_a_board_theme_chosen_from_the_palette_reaches_the_front_matter(self):
        self.open_document()
        palette = "[data-command-palette]"
        self.app.press("ctrl+shift+p")
        self.app.wait_for(f"return document.activeElement?.closest('{palette}') !== null", 10)
        self.app.type_text("settings board theme")
        self.app.wait_for(f"return document.querySelector('{palette} [cmdk-item][data-selected=\"true\"]')"
                          f"?.dataset.commandId === arguments[0]", 10, "settings.boardTheme")
        self.app.press("enter")
        self.app.wait_for(PANEL_IS, 20, "boardTheme")
        self.set_field("input[aria-label='Light Mode: Board bg']", "#E0E8F0")
        self.app.wait_for(f"return !!document.querySelector('{DIALOG} input[aria-label=\"Dark Mode: Board bg\"]')?.value")
        self.app.screenshot(artifact("settings-board-theme-generated.png"))
        self.press_in_dialog("Save settings")
        self.closed()
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-save"}), None)
        saved = self.on_disk(lambda t: "e0e8f0" in t, "the board background in the front matter")
        theme = saved[saved.index("theme:"):]
        self.assertIn("light:", theme)
        self.assertIn("dark:", theme)


if __name__ == "__main__":
    unittest.main()

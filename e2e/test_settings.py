"""End-to-end test of the settings dialog in the real window: opened from the application menu,
a change saved from it reaches the file's front matter."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import wait_until  # noqa: E402
from workspace import (  # noqa: E402
    WorkspaceTestCase,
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
DOCUMENT = "# Plot\n\n## Ideas\n\n* The keeper wakes\n\n## Archive\n"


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

    def test_an_auto_save_delay_saved_in_the_dialog_reaches_the_front_matter(self):
        script_dialogs(self.harness, self.path)
        self.click_text("Open File")
        self.wait_for_title("Novel.md")
        self.on_disk(lambda t: "file_open: true" in t, "the open marker in the file")

        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-settings"}), None)
        self.app.wait_for(f"return !!document.querySelector('{DIALOG}')")
        # A picture of each category, kept with the test's artefacts.
        keys = self.app.execute(f"return [...document.querySelectorAll('{DIALOG} [role=tab]')].map((t) => t.dataset.category)")
        self.assertEqual(len(keys), 13)
        for key in keys:
            self.app.execute(f"document.querySelector('{DIALOG} [role=tab][data-category=\"' + arguments[0] + '\"]').click()", key)
            self.app.wait_for(PANEL_IS, 20, key)
            self.app.screenshot(artifact(f"settings-{key}.png"))
        self.click_text("File & Saving", f"{DIALOG} [role='tab']")
        self.app.wait_for(PANEL_IS, 20, "fileSaving")
        self.click_text("30 seconds", f"{DIALOG} button")
        self.app.wait_for(PRESET_SHOWN, 20, "30 seconds")
        self.click_text("Save settings", f"{DIALOG} button")
        self.app.wait_for(f"return !document.querySelector('{DIALOG}')")

        # The new delay is long: the writer saves from the menu.
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-save"}), None)
        saved = self.on_disk(lambda t: "auto_save_delay_ms: 30000" in t, "the delay in the front matter")
        self.assertIn("* The keeper wakes", saved)

        # A change left with Cancel is gone when the dialog opens again.
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-settings"}), None)
        self.click_text("File & Saving", f"{DIALOG} [role='tab']")
        self.click_text("Instant (300ms)", f"{DIALOG} button")
        self.app.wait_for(PRESET_SHOWN, 20, "Instant (300ms)")
        self.click_text("Cancel", f"{DIALOG} button")
        self.app.wait_for(f"return !document.querySelector('{DIALOG}')")
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-settings"}), None)
        self.click_text("File & Saving", f"{DIALOG} [role='tab']")
        self.app.wait_for(PRESET_SHOWN, 20, "30 seconds")


if __name__ == "__main__":
    unittest.main()

"""Steps the story map's end-to-end tests share: opening a document through the dialog script,
showing its map once the story analysis has answered, its toolbar menus and waiting on the file."""

import os
import tempfile

from harness import wait_until
from webdriver import ELEMENT
from workspace import script_dialogs, write_file

MAP_SHOWN = "return !!document.querySelector('[data-story-map-view] [data-map-card]')"
ANALYSED = "return !!document.querySelector('.story-map-health[data-story-analysis=\"worker\"]')"


class StoryMapSteps:
    """Mixed into a WorkspaceTestCase whose `path` names the document."""

    def new_story_document(self, prefix, name, text):
        """Writes the test's document into a folder of its own under the harness's home."""
        self.folder = tempfile.mkdtemp(prefix=prefix, dir=self.harness.home)
        self.path = os.path.join(self.folder, name)
        write_file(self.path, text)

    def open_story_document(self, title, first_text):
        script_dialogs(self.harness, self.path)
        self.click_text("Open File")
        self.wait_for_title(title)
        self.wait_for_text(first_text, timeout=60)

    def show_story_map(self, analysed=True):
        self.app.click(self.app.find("body"))
        self.app.press("ctrl+shift+m")
        self.app.wait_for(MAP_SHOWN, 60)
        if analysed:
            self.app.wait_for(ANALYSED, 60)

    def keep_side_panels_closed(self):
        """The inspector and the library stand beside a new map; this device's defaults leave them
        off, so the canvas has its room from the first fit. Called before the document opens: the
        map reads the defaults as soon as its side file is loaded, which may be before it is shown."""
        self.app.execute("localStorage.setItem('tessmarch.storyMap.preferences', JSON.stringify({inspector: false, library: false}))")
        self.addCleanup(lambda: self.app.execute("localStorage.removeItem('tessmarch.storyMap.preferences')"))

    def read_sequence(self, value):
        """Picks a reading sequence of the linear view ("linear", "custom", "path"), as its change event reports it."""
        self.app.wait_for("return !!document.querySelector('.story-map-reader select')", 30)
        self.app.execute("""
            const select = document.querySelector('.story-map-reader select');
            Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(select, arguments[0]);
            select.dispatchEvent(new Event('change', {bubbles: true}));
        """, value)

    def menu_item(self, menu, item):
        """Opens a toolbar menu with a real press (its trigger opens on the pointer) and picks an entry."""
        trigger = self.app.wait_for("""
            return [...document.querySelectorAll('.tm-toolbar-menu-trigger')].find((b) => b.textContent.trim() === arguments[0]) || null;
        """, 30, menu)
        self.app.click(trigger[ELEMENT])
        self.click_text(item, "[role='menuitem'], [role='menuitemcheckbox']")

    def wait_on_disk(self, what, holds, timeout=60.0):
        def check():
            try:
                return holds()
            except (OSError, ValueError):
                return False
        wait_until(check, timeout, what)

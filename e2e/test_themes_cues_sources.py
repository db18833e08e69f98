"""End-to-end tests of a board's look and of content from another document, as a writer meets
them in the real window: a board theme that stores only its background, seen in light and dark,
tinted cards and columns, story cues in their colours, the bundled card font, German quotes
typed into a card, and an instance of a card of another document that follows that document's
saves."""

import base64
import json
import os
import sys
import unittest
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import workspace  # noqa: E402
from harness import wait_until  # noqa: E402
from webdriver import ELEMENT  # noqa: E402
from workspace import CLICK_TEXT, SHOWN, artifact, luminance, read_file, write_file  # noqa: E402

harness = None
app = None
main_handle = None
paths = {}

DOCUMENT = """---
auto_save: false
story_cues:
  NOTE:
    color: "#c2255c"
    label: Note
boards:
  Plot:
    archive_column: Archive
    theme:
      light:
        board_bg: "#eceff3"
    typography:
      cards:
        font_family: courier_prime
      double_quote_style: german
      single_quote_style: german
---

# Plot

## Scenes ::teal

* @BG Rain on the window
  @NOTE Check the date
  It was @TK{the weather} that night.
* @GRP Flashback
  She remembers the quay.
  @END
* From the harbour: ![Harbour](harbour.md#^mk-harbour)
* Er sagte ::red

## Archive
"""

LIGHTHOUSE = """---
auto_save: false
---

# Coast

## Lights

* # The lighthouse
  Its lamp turns all night. ::id:mk-light

## Archive
"""

HARBOUR = """---
auto_save: false
---

# Places

## Harbour

* # The harbour
  Ships at dawn. ::id:mk-harbour

## Archive
"""

# Installed before the document opens: whether the instance ever showed its loading text.
WATCH_LOADING = """
    window.__e2eSawLoading = false;
    new MutationObserver(() => {
        if (document.body.textContent.includes('Loading cross-file source')) window.__e2eSawLoading = true;
    }).observe(document, { subtree: true, childList: true, characterData: true });
    return true;
"""

CARD_WITH_TEXT = """
    return [...document.querySelectorAll('[data-card-root]')]
        .find((card) => card.innerText.includes(arguments[0])) || null;
"""

EDITOR = "textarea[data-card-editor]"


def query_payload(value):
    return urllib.parse.quote(base64.b64encode(json.dumps(value).encode()).decode(), safe="")


def setUpModule():
    global harness, app, main_handle
    harness = workspace.start_harness()
    folder = os.path.join(harness.home, "novel")
    paths["story"] = os.path.join(folder, "story.md")
    paths["harbour"] = os.path.join(folder, "harbour.md")
    write_file(os.path.join(folder, "lighthouse.md"), LIGHTHOUSE)
    write_file(paths["story"], DOCUMENT)
    write_file(paths["harbour"], HARBOUR)
    workspace.script_dialogs(harness)
    app = harness.launch()
    try:
        app.wait_for(SHOWN)
        app.execute(WATCH_LOADING)
        workspace.script_dialogs(harness, paths["story"])
        app.wait_for(CLICK_TEXT, 20, "button", "Open File")
        app.wait_for("return document.title.includes('story.md')", 20)
        app.wait_for("return !!document.querySelector('.kanban-cue')", 60)
        main_handle = app.window_handle()
    except BaseException:
        tearDownModule()
        raise


def tearDownModule():
    if app is not None:
        app.delete()
        harness.wait_for_program_end()
    harness.stop()


class BoardLook(workspace.WorkspaceTestCase):
    """Uses the module's one window; the tests run in their written order."""

    def setUp(self):
        self.app = app
        self.app.switch_to(main_handle)

    def end_app(self):
        pass

    def card(self, text):
        return self.app.wait_for(CARD_WITH_TEXT, 20, text)

    def card_id(self, text):
        return next(iter(self.card(text).values()))

    def card_style(self, text, *names):
        return self.app.execute("""
            const [card, names] = arguments;
            const style = getComputedStyle(card);
            return Object.fromEntries(names.map((n) => [n, n.startsWith('--') ? style.getPropertyValue(n).trim() : style[n]]));
        """, self.card(text), list(names))

    def test_1_the_stored_background_gives_both_themes(self):
        self.set_theme(False)
        light = self.card_style("Er sagte", "--color-bg", "--color-dark-bg", "--color-bg-secondary", "backgroundColor")
        self.assertEqual(light["--color-bg"], "#eceff3")
        self.assertEqual(light["--color-dark-bg"], "#18202a")
        # The card sits a little lighter than the board it lies on.
        self.assertGreater(luminance(light["backgroundColor"]), 0.85)
        self.app.screenshot(artifact("theme-light.png"))

        self.set_theme(True)
        self.app.wait_for("""
            const card = (() => { %s })();
            return getComputedStyle(card).backgroundColor !== arguments[0];
        """ % CARD_WITH_TEXT.replace("arguments[0]", "'Er sagte'"), 10, light["backgroundColor"])
        dark = self.card_style("Er sagte", "--color-dark-bg", "backgroundColor", "color")
        self.assertEqual(dark["--color-dark-bg"], "#18202a")
        self.assertLess(luminance(dark["backgroundColor"]), 0.1)
        self.assertGreater(luminance(dark["color"]), 0.6)
        self.assertEqual(self.app.execute("return document.documentElement.style.getPropertyValue('--color-bg')"), "#eceff3")
        self.app.screenshot(artifact("theme-dark.png"))
        self.set_theme(False)

    def test_2_tints_use_the_documents_tint_colours(self):
        card = self.card_style("Er sagte", "--item-card-tint", "backgroundImage")
        self.assertEqual(card["--item-card-tint"], "rgba(255, 75, 75, 0.220)")
        self.assertIn("255, 75, 75", card["backgroundImage"])
        column = self.app.execute("""
            const column = document.querySelector('[data-board-column][aria-label="Scenes"]');
            return getComputedStyle(column).backgroundImage;
        """)
        self.assertIn("46, 223, 163", column)

    def test_3_cues_groups_and_placeholders_in_their_colours(self):
        cues = self.app.execute("""
            return [...document.querySelectorAll('.kanban-cue, .kanban-cue-inline')].map((cue) => {
                const style = getComputedStyle(cue);
                const own = (n) => cue.style.getPropertyValue(n).trim();
                return { type: cue.dataset.cueType, text: cue.textContent, background: style.backgroundColor,
                         expected: own('--cue-bg'), border: own('--cue-border') };
            });
        """)
        self.assertEqual([c["type"] for c in cues], ["BG", "NOTE", "TK"])
        self.assertEqual(cues[1]["text"], "NoteCheck the date")
        self.assertEqual(cues[2]["text"], "@TK the weather")
        hexes = lambda c: tuple(int(c["expected"][i:i + 2], 16) for i in (1, 3, 5))  # noqa: E731
        for cue in cues:
            shown = tuple(int(float(p)) for p in cue["background"][cue["background"].index("(") + 1:-1].split(",")[:3])
            self.assertEqual(shown, hexes(cue), cue)
        self.assertEqual(len({c["border"] for c in cues}), 3, "each cue type has its own colour")
        fold = self.app.execute("""
            const fold = document.querySelector('details.kanban-fold-group');
            return fold && { title: fold.querySelector('summary').textContent, body: fold.textContent };
        """)
        self.assertEqual(fold["title"], "Flashback")
        self.assertIn("She remembers the quay.", fold["body"])

    def test_4_cards_are_drawn_in_the_bundled_courier_prime(self):
        family = self.card_style("Er sagte", "fontFamily")["fontFamily"]
        self.assertTrue(family.startswith('"Courier Prime"'), family)
        loaded = self.app.execute_async("""
            const done = arguments[0];
            document.fonts.load('16px "Courier Prime"').then((faces) => done({
                faces: faces.length, check: document.fonts.check('16px "Courier Prime"'),
            }), (e) => done({ error: String(e) }));
        """)
        self.assertEqual(loaded, {"faces": 1, "check": True})

    def test_5_a_straight_quote_becomes_a_german_one(self):
        card = self.card_id("Er sagte")
        self.app.click(card)
        self.app.wait_for("return document.activeElement === arguments[0]", 10, {ELEMENT: card})
        self.app.press("enter")
        self.app.wait_for(f"return document.activeElement && document.activeElement.matches('{EDITOR}')")
        self.app.press("end")
        self.app.type_text(' "Ja"')
        # The editor shows the card's tint token on a line of its own; the typing goes after it.
        self.app.wait_for(f"return document.querySelector('{EDITOR}').value.endsWith(' \u201eJa\u201c')", 10)
        self.assertEqual(self.app.execute(f"return document.querySelector('{EDITOR}').value"), 'Er sagte\n::red \u201eJa\u201c')
        self.app.press("escape")
        self.click_text("Discard Changes", '[role="alertdialog"] button')
        self.app.wait_for(f"return !document.querySelector('{EDITOR}')")

    def test_6_an_instance_written_into_a_card_shows_its_loading_state_then_the_content(self):
        self.card("Ships at dawn")
        self.app.execute("window.__e2eSawLoading = false; return true")
        card = self.card_id("From the harbour")
        self.app.click(card)
        self.app.wait_for("return document.activeElement === arguments[0]", 10, {ELEMENT: card})
        self.app.press("enter")
        self.app.wait_for(f"return document.activeElement && document.activeElement.matches('{EDITOR}')")
        self.app.press("ctrl+end")
        self.app.type_text(" ![Light](lighthouse.md#^mk-light)")
        self.app.press("enter")
        self.app.wait_for(f"return !document.querySelector('{EDITOR}')")
        self.app.wait_for(CARD_WITH_TEXT, 20, "Its lamp turns all night.")
        self.assertTrue(self.app.execute("return window.__e2eSawLoading"), "the loading state was never shown")

    def test_7_an_instance_follows_saves_of_its_document_and_opens_its_source(self):
        self.card("Ships at dawn")

        other = "doc-e2e-harbour"
        handle = query_payload({"kind": "path", "path": paths["harbour"]})
        self.assertOk(self.app.invoke("window.create", {
            "label": other, "url": f"index.html?doc=1&handle={handle}", "title": other, "width": 900, "height": 700,
            "center": True, "resizable": True, "decorations": True, "alwaysOnTop": False,
            "acceptFirstMouse": True, "zoomHotkeysEnabled": False, "preventOverflow": True}), None)
        self.addCleanup(lambda: (self.app.switch_to(main_handle), self.app.invoke("window.destroy", {"label": other})))
        second = self.app.wait_for_new_window(main_handle)
        self.app.switch_to(second)
        self.app.wait_for(CARD_WITH_TEXT, 60, "Ships at dawn")
        card = self.card_id("Ships at dawn")
        self.app.click(card)
        self.app.wait_for("return document.activeElement === arguments[0]", 10, {ELEMENT: card})
        self.app.press("enter")
        self.app.wait_for(f"return document.activeElement && document.activeElement.matches('{EDITOR}')")
        self.app.press("ctrl+a")
        self.app.type_text("# The harbour\nShips at dusk. ::id:mk-harbour")
        self.app.press("enter")
        self.app.wait_for(f"return !document.querySelector('{EDITOR}')")
        self.assertOk(self.app.invoke("window.set_focus", {"label": other}), None)
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-save"}), None)
        wait_until(lambda: "Ships at dusk." in read_file(paths["harbour"]), 20, "the save of the other document")

        self.app.switch_to(main_handle)
        self.app.wait_for(CARD_WITH_TEXT, 20, "Ships at dusk.")
        self.app.screenshot(artifact("instance-refreshed.png"))

        self.click_text("open source", ".kanban-instance button")
        self.app.switch_to(second)
        self.app.wait_for("""
            const card = document.activeElement && document.activeElement.closest('[data-card-root]');
            return !!card && card.innerText.includes('Ships at dusk.');
        """, 20)


if __name__ == "__main__":
    unittest.main()

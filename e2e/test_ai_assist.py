"""End-to-end test of the AI Assist panel in the real window, as a writer uses it, against the
standalone fake provider on loopback answering with scripted text."""

import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from fake_provider import FakeProvider  # noqa: E402
from harness import Harness, wait_until  # noqa: E402
from webdriver import ELEMENT  # noqa: E402
from workspace import SET_FIELD, WorkspaceTestCase, artifact, read_file, script_dialogs, write_file  # noqa: E402

harness = None
fake = None
script_path = None

DIALOG = '[role="dialog"].settings-dialog'
EDITOR = f"{DIALOG} .ai-editor"
PANEL = "aside.ai-workspace-docked"

FIELD_BY_LABEL = """
    const [scope, text] = arguments;
    const label = [...document.querySelectorAll(scope + ' label')].find((l) => l.textContent === text && l.offsetParent !== null);
    return label ? '#' + CSS.escape(label.htmlFor) : null;
"""
CARD_ID = """
    const card = [...document.querySelectorAll('[data-card-id]')].find((c) => c.textContent.includes(arguments[0]));
    return card ? card.dataset.cardId : null;
"""
SHOWN_REQUEST = f"{PANEL} .ai-request:not([hidden])"


def setUpModule():
    global harness, fake, script_path
    harness = Harness(os.environ["TESSMARCH_BIN"])
    script_path = os.path.join(harness.home, "fake-script.json")
    os.environ["TESSMARCH_FAKE_PROVIDER_SCRIPT"] = script_path
    fake = FakeProvider()
    harness.env["TESSMARCH_DIALOG_SCRIPT"] = os.path.join(harness.home, "dialog-script")
    harness.start()
    AiAssist.harness = harness


def tearDownModule():
    harness.stop()
    fake.stop()


def script(answer, gap_ms=0):
    with open(script_path, "w") as f:
        json.dump({"answer": answer, "gapMs": gap_ms}, f)


class AiAssist(WorkspaceTestCase):
    def fill(self, scope, label, value):
        selector = self.app.execute(FIELD_BY_LABEL, scope, label)
        self.assertTrue(selector, f"no field labelled {label!r}")
        self.assertTrue(self.app.execute(SET_FIELD, selector, value))

    def set_up_connection(self):
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-settings"}), None)
        self.app.wait_for(f"return !!document.querySelector('{DIALOG}')")
        self.click_text("AI Assist", f"{DIALOG} [role='tab']")
        self.click_text("Add connection", f"{DIALOG} button")
        self.app.wait_for_element(EDITOR)
        self.fill(EDITOR, "Base URL", fake.base_url("scripted"))
        self.click_text("Test connection", f"{EDITOR} button")
        self.wait_for_text("Connected: 2 models available.")
        self.app.send_keys(self.app.find(self.app.execute(FIELD_BY_LABEL, EDITOR, "Models")), "llama3:8b")
        self.click_text("Add model", f"{EDITOR} button")
        self.click_text("Save connection", f"{EDITOR} button")
        self.app.wait_for(f"return !document.querySelector('{EDITOR}')")
        self.click_text("Cancel", f"{DIALOG} .tm-dialog-footer button")
        self.app.wait_for(f"return !document.querySelector('{DIALOG}')")

    def open_panel_tab(self, tab):
        if not self.app.execute(f"return !!document.querySelector('{PANEL}:not([hidden])')"):
            self.app.press("ctrl+alt+7")
        self.app.wait_for_element(f"{PANEL}:not([hidden])")
        self.click_text(tab, f"{PANEL} [role='tab']")

    def open_board(self, name):
        """Opens a two-card board through "Open File" and waits until it stands (its shortcuts answer then)."""
        folder = tempfile.mkdtemp(prefix="ai-assist-", dir=harness.home)
        path = os.path.join(folder, name)
        write_file(path, "# Plot\n\n## Ideas\n\n* The keeper wakes\n* The storm rises\n")
        script_dialogs(self.harness, path)
        self.click_text("Open File")
        self.wait_for_title(name)
        self.app.wait_for("return !!document.querySelector('[data-column-root]')", 30)
        return path

    def run_request(self, instruction, run_label):
        self.fill(SHOWN_REQUEST, self.app.execute(f"return document.querySelector('{SHOWN_REQUEST} textarea').labels[0].textContent"), instruction)
        self.click_text(run_label, f"{SHOWN_REQUEST} button")

    def test_ask_rewrite_accept_undo_and_cancel(self):
        path = self.open_board("Novel.md")
        self.set_up_connection()
        keeper = self.app.wait_for(CARD_ID, 20, "The keeper wakes")

        # Ask about the document: the answer streams, then cites its card as a link.
        self.open_panel_tab("Ask")
        self.click_text("Ask about the document", f"{PANEL} button")
        script(f"The keeper [card:{keeper}] is the first to wake.")
        self.run_request("Who wakes first?", "Ask")
        self.app.wait_for_element(f"{PANEL} a.ai-citation")
        self.assertEqual(self.app.execute(f"return document.querySelector('{PANEL} a.ai-citation').textContent"), "The keeper wakes")
        self.app.screenshot(artifact("ai-assist-answer.png"))
        self.app.execute(f"document.querySelector('{PANEL} a.ai-citation').click()")
        self.app.wait_for(f"return !!document.querySelector('[data-card-id=\"{keeper}\"]')")

        # Rewrite the card: a diff shows, nothing changes until Accept.
        self.app.execute(f"document.querySelector('[data-card-id=\"{keeper}\"]').click()")
        self.open_panel_tab("Rewrite")
        self.click_text("Rewrite card", f"{PANEL} button")
        script("The keeper wakes in the dark")
        self.run_request("Darker", "Rewrite")
        self.app.wait_for_element(f"{PANEL} pre.ai-diff .ai-diff-added")
        self.app.screenshot(artifact("ai-assist-diff.png"))
        self.assertIn("* The keeper wakes\n", read_file(path))
        self.click_text("Apply rewrite", f"{PANEL} button")
        self.wait_for_text("The keeper wakes in the dark")
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-save"}), None)
        wait_until(lambda: "The keeper wakes in the dark" in read_file(path), 20, "the saved rewrite")
        self.app.execute("document.activeElement && document.activeElement.blur()")
        self.app.press("ctrl+z")
        self.app.wait_for(f"return document.querySelector('[data-card-id=\"{keeper}\"]').textContent.trim() === 'The keeper wakes'")

        # A slow run cancelled: the partial text stays, the document does not change.
        self.app.execute(f"document.querySelector('[data-card-id=\"{keeper}\"]').click()")
        self.open_panel_tab("Rewrite")
        self.click_text("Rewrite card", f"{PANEL} button")
        slow = "The keeper slowly wakes while the lamp flickers and the sea keeps rolling in " * 4
        script(slow, gap_ms=300)
        self.run_request("Slower", "Rewrite")
        self.app.wait_for(f"return (document.querySelector('{PANEL} .ai-progress-preview') || {{}}).textContent?.length > 10", 30)
        self.click_text("Cancel", f"{SHOWN_REQUEST} button")
        self.wait_for_text("Generation was cancelled.")
        preview = self.app.execute(f"return [...document.querySelectorAll('{SHOWN_REQUEST} .ai-progress-preview')].map((p) => p.textContent)")
        self.assertEqual(len(preview), 1)
        # What had arrived stays shown: a part of the answer, cut off.
        self.assertTrue(len(preview[0]) > 10 and slow.startswith(preview[0]) and preview[0] != slow, preview[0][:80])
        wait_until(lambda: any(r["target"].endswith("/chat/completions") and r["hungUp"] for r in fake.requests()), 20, "the dropped connection")
        self.assertEqual(self.app.execute(f"return document.querySelector('[data-card-id=\"{keeper}\"]').textContent.trim()"), "The keeper wakes")

    def test_ask_about_a_story_map_selection_opens_the_panel_with_the_map_scope(self):
        self.open_board("Map.md")
        self.app.click(self.app.find("body"))
        self.app.press("ctrl+shift+m")
        self.app.wait_for("return !!document.querySelector('[data-story-map-view] [data-map-card]')", 60)
        self.app.click(self.app.wait_for("""
            return [...document.querySelectorAll('.story-map-card-title')].find((t) => t.textContent.trim() === 'The keeper wakes') || null;
        """, 20)[ELEMENT])
        self.app.press("ctrl+shift+p")
        self.app.wait_for("return document.activeElement?.closest('[data-command-palette]') !== null", 10)
        self.app.type_text("ask about the selection")
        self.app.wait_for("return document.querySelector('[data-command-palette] [cmdk-item][data-selected=\"true\"]')"
                          "?.dataset.commandId === 'storyMap.ai.ask'", 10)
        self.app.press("enter")
        self.app.wait_for_element(f"{PANEL}:not([hidden]) {SHOWN_REQUEST[len(PANEL) + 1:]}")
        scope = self.app.execute(f"return document.querySelector('{SHOWN_REQUEST} select').selectedOptions[0].textContent")
        self.assertEqual(scope, "Selected cards · 1 card · current")
        # The map's toolbar: the panels menu switches AI Assist, the AI menu opens the same request.
        self.toolbar_menu_item("Panels", "AI Assist")
        self.app.wait_for(f"return !!document.querySelector('{PANEL}[hidden]')", 10)
        self.toolbar_menu_item("AI", "AI: Ask about the selection")
        self.app.wait_for_element(f"{PANEL}:not([hidden]) {SHOWN_REQUEST[len(PANEL) + 1:]}")
        scope = self.app.execute(f"return document.querySelector('{SHOWN_REQUEST} select').selectedOptions[0].textContent")
        self.assertEqual(scope, "Selected cards · 1 card · current")

    def toolbar_menu_item(self, menu, item):
        trigger = self.app.wait_for("""
            return [...document.querySelectorAll('[data-story-map-view] .tm-toolbar-menu-trigger')].find((b) => b.textContent.trim() === arguments[0]) || null;
        """, 20, menu)
        self.app.click(trigger[ELEMENT])
        self.click_text(item, "[role='menuitem'], [role='menuitemcheckbox']")

    def test_rewrite_from_a_prompt_saved_in_the_document(self):
        path = self.open_board("Prompts.md")
        self.set_up_connection()
        keeper = self.app.wait_for(CARD_ID, 20, "The keeper wakes")

        # Copy a built-in prompt into the document's library under a name of its own.
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-settings"}), None)
        self.app.wait_for(f"return !!document.querySelector('{DIALOG}')")
        self.click_text("AI Assist", f"{DIALOG} [role='tab']")
        self.click_text("Rewrite", f"{DIALOG} .ai-prompt-library [role='group'] button")
        self.app.wait_for_element(f'{DIALOG} button[aria-label="Customize Tighten prose"]')
        self.app.execute(f"document.querySelector('{DIALOG} button[aria-label=\"Customize Tighten prose\"]').click()")
        name_field = f"{DIALOG} .ai-library-entry[open] input"
        self.app.wait_for_element(name_field)
        self.assertTrue(self.app.execute(SET_FIELD, name_field, "House style"))
        self.click_text("Save settings", f"{DIALOG} .tm-dialog-footer button")
        self.app.wait_for(f"return !document.querySelector('{DIALOG}')", 30)

        # Rewrite the card from that prompt: its instruction goes first, the writer's words after.
        self.app.execute(f"document.querySelector('[data-card-id=\"{keeper}\"]').click()")
        self.open_panel_tab("Rewrite")
        self.click_text("Rewrite card", f"{PANEL} button")
        picker = self.app.wait_for(FIELD_BY_LABEL, 20, SHOWN_REQUEST, "Prompt")
        option = self.app.wait_for(f"""
            const option = [...document.querySelector('{SHOWN_REQUEST} ' + arguments[0]).options].find((o) => o.textContent === 'House style · Custom');
            return option ? option.value : null;
        """, 20, picker)
        self.assertTrue(self.app.execute(SET_FIELD, f"{SHOWN_REQUEST} {picker}", option))
        script("The keeper wakes, tighter")
        self.run_request("Keep the lamp.", "Rewrite")
        self.app.wait_for_element(f"{PANEL} pre.ai-diff .ai-diff-added", 30)
        sent = [r["body"] for r in fake.requests() if r["target"].endswith("/chat/completions")][-1]
        self.assertIn("Reply only with the rewritten prose.\\n\\nKeep the lamp.", sent)

        self.click_text("Apply rewrite", f"{PANEL} button")
        self.wait_for_text("The keeper wakes, tighter")
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-save"}), None)
        wait_until(lambda: "The keeper wakes, tighter" in read_file(path), 20, "the saved rewrite")
        saved = read_file(path)
        self.assertIn("label: House style", saved)
        self.assertIn("output_mode: rewrite", saved)

    def test_story_proposal_from_the_map_is_reviewed_then_applied_and_saved(self):
        path = self.open_board("Story.md")
        if not self.app.execute("return (JSON.parse(localStorage.getItem('tessmarch.ai.connections.v1') || '{}').connections || []).length > 0"):
            self.set_up_connection()
        self.app.click(self.app.find("body"))
        self.app.press("ctrl+shift+m")
        self.app.wait_for("return !!document.querySelector('[data-story-map-view] [data-map-card]')", 60)
        self.app.click(self.app.wait_for("""
            return [...document.querySelectorAll('.story-map-card-title')].find((t) => t.textContent.trim() === 'The storm rises') || null;
        """, 20)[ELEMENT])
        self.app.press("ctrl+shift+p")
        self.app.wait_for("return document.activeElement?.closest('[data-command-palette]') !== null", 10)
        self.app.type_text("continue the scene")
        self.app.wait_for("return document.querySelector('[data-command-palette] [cmdk-item][data-selected=\"true\"]')"
                          "?.dataset.commandId === 'storyMap.ai.continue'", 10)
        self.app.press("enter")
        story = f"{PANEL}:not([hidden]) .ai-story-proposal:not([hidden])"
        self.app.wait_for_element(story, 30)
        script(json.dumps({"scenes": [{"key": "s1", "text": "The lamp goes out.", "type": "scene"}], "connections": [{"from": "anchor", "to": "s1"}]}))
        self.click_text("Generate proposal", f"{story} button")
        self.app.wait_for_element(f"{story} .ai-story-review", 60)
        self.assertIn("+ The storm rises → The lamp goes out.", self.app.execute(f"return document.querySelector('{story} .ai-story-review').textContent"))
        self.app.screenshot(artifact("ai-story-proposal.png"))
        # Nothing is written before the review is confirmed and applied.
        self.assertNotIn("The lamp goes out.", read_file(path))
        self.app.execute(f"document.querySelector('{story} .ai-story-review ~ label input[type=checkbox]').click()")
        self.click_text("Apply story change", f"{story} button")
        self.app.wait_for(f"return !document.querySelector('{story}')", 30)
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-save"}), None)
        wait_until(lambda: "The lamp goes out." in read_file(path), 20, "the saved story change")
        saved = read_file(path)
        self.assertRegex(saved, r"\* The lamp goes out\.\n  ::play [^\n]*::#from/")


if __name__ == "__main__":
    unittest.main()

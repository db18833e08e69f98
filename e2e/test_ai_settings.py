"""End-to-end test of Settings → AI Assist in the real window: connections tested against the
standalone fake provider on loopback, a key kept in a keyring daemon of the test's own D-Bus
session, and nothing of the key left in local storage or the log."""

import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from fake_provider import FakeProvider  # noqa: E402
from harness import Harness  # noqa: E402
from keyring import Keyring  # noqa: E402
from workspace import SET_FIELD, WorkspaceTestCase, artifact, script_dialogs, write_file  # noqa: E402

harness = None
fake = None
keyring = None

KEY = "sk-e2e-" + os.urandom(8).hex()
DIALOG = '[role="dialog"].settings-dialog'
EDITOR = f"{DIALOG} .ai-editor"
STORE = "return localStorage.getItem('tessmarch.ai.connections.v1') || ''"

FIELD_BY_LABEL = """
    const [scope, text] = arguments;
    const label = [...document.querySelectorAll(scope + ' label')].find((l) => l.textContent === text);
    return label ? '#' + CSS.escape(label.htmlFor) : null;
"""


def setUpModule():
    global harness, fake, keyring
    keyring = Keyring()
    fake = FakeProvider(key=KEY)
    harness = Harness(os.environ["TESSMARCH_BIN"])
    harness.env["DBUS_SESSION_BUS_ADDRESS"] = keyring.address
    harness.env["TESSMARCH_DIALOG_SCRIPT"] = os.path.join(harness.home, "dialog-script")
    harness.start()
    AiSettings.harness = harness


def tearDownModule():
    harness.stop()
    fake.stop()
    keyring.stop()


class AiSettings(WorkspaceTestCase):
    ended = False

    def end_app(self):
        if not self.ended:
            self.ended = True
            super().end_app()

    def field(self, label):
        selector = self.app.execute(FIELD_BY_LABEL, EDITOR, label)
        self.assertTrue(selector, f"no field labelled {label!r}")
        return selector

    def fill(self, label, value):
        self.assertTrue(self.app.execute(SET_FIELD, self.field(label), value))

    def type_into(self, label, text):
        self.app.send_keys(self.app.find(self.field(label)), text)

    def open_ai_settings(self):
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-settings"}), None)
        self.app.wait_for(f"return !!document.querySelector('{DIALOG}')")
        self.click_text("AI Assist", f"{DIALOG} [role='tab']")
        self.app.wait_for(f"return document.querySelector('{DIALOG} [role=tabpanel]').dataset.category === 'ai'")

    def test_connections_are_tested_saved_with_a_keyring_key_and_shown_again(self):
        folder = tempfile.mkdtemp(prefix="ai-settings-", dir=harness.home)
        path = os.path.join(folder, "Novel.md")
        write_file(path, "# Plot\n\n## Ideas\n\n* The keeper wakes\n")
        script_dialogs(self.harness, path)
        self.click_text("Open File")
        self.wait_for_title("Novel.md")
        self.open_ai_settings()
        self.wait_for_text("No AI connections yet.")

        # A cloud connection at the fake's address: a wrong key is refused by the fake, the right one lists its models.
        self.click_text("Add connection", f"{DIALOG} button")
        self.app.wait_for_element(EDITOR)
        self.fill("Provider", "openai_compatible_cloud")
        self.fill("Name", "Fake cloud")
        self.fill("Base URL", fake.base_url("keyed") + "/v1")
        self.type_into("API key", "sk-wrong")
        self.click_text("Test connection", f"{EDITOR} button")
        self.wait_for_text("The AI provider rejected the API key.")
        self.fill("API key", "")
        self.type_into("API key", KEY)
        self.click_text("Test connection", f"{EDITOR} button")
        self.wait_for_text("Connected: 2 models available.")
        self.type_into("Models", "gpt-4o")
        self.click_text("Add model", f"{EDITOR} button")
        self.app.wait_for(f"return !!document.querySelector('{EDITOR} [data-model=\"gpt-4o\"]')")
        self.app.screenshot(artifact("ai-settings-editor.png"))
        self.click_text("Save connection", f"{EDITOR} button")
        self.app.wait_for(f"return !document.querySelector('{EDITOR}')")

        stored = json.loads(self.app.execute(STORE))
        [cloud] = stored["connections"]
        self.assertEqual((cloud["label"], cloud["kind"], cloud["model"], cloud["hasKey"]),
                         ("Fake cloud", "openai_compatible_cloud", "gpt-4o", True))
        self.assertTrue(keyring.lookup(cloud["id"]) == KEY, "secret-tool does not find the stored key")
        keyed = [r for r in fake.requests() if r["target"] == "/keyed/v1/models"]
        self.assertEqual(len(keyed), 2)
        self.assertTrue(("Authorization", "Bearer " + KEY) in [tuple(h) for h in keyed[1]["headers"]])

        # An Ollama connection at the fake lists the models of its /api/tags.
        self.click_text("Add connection", f"{DIALOG} button")
        self.app.wait_for_element(EDITOR)
        self.fill("Base URL", fake.base_url("ollama"))
        self.click_text("Test connection", f"{EDITOR} button")
        self.wait_for_text("Connected: 2 models available.")
        self.type_into("Models", "llama3:8b")
        self.click_text("Add model", f"{EDITOR} button")
        self.click_text("Save connection", f"{EDITOR} button")
        self.app.wait_for(f"return !document.querySelector('{EDITOR}')")
        self.assertIn("/ollama/api/tags", [r["target"] for r in fake.requests()])

        # Closed and opened again, the dialog shows both with their models.
        self.click_text("Cancel", f"{DIALOG} .tm-dialog-footer button")
        self.app.wait_for(f"return !document.querySelector('{DIALOG}')")
        self.open_ai_settings()
        self.wait_for_text("OpenAI-compatible provider · gpt-4o")
        self.wait_for_text("Ollama · llama3:8b")
        self.assertNotIn(KEY, self.app.execute(STORE))

        # Nothing the program wrote or printed holds the key.
        self.end_app()
        written = []
        for base, _, files in os.walk(harness.home):
            written += [os.path.join(base, f) for f in files]
        written.append(harness.log_path)
        for name in written:
            try:
                with open(name, "rb") as f:
                    content = f.read()
            except FileNotFoundError:
                continue  # the web process may still be removing its storage's scratch files
            self.assertFalse(KEY.encode() in content, f"the key appears in {os.path.relpath(name, harness.home)}")


if __name__ == "__main__":
    unittest.main()

"""End-to-end test of a batch job in the real window, as a writer uses it: a rewrite sent to a
batch model of an OpenRouter connection (the standalone fake on loopback, the key in a keyring of
the program's own D-Bus session), checked with "Check now", reviewed and applied."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from fake_provider import FakeProvider  # noqa: E402
from harness import Harness, wait_until  # noqa: E402
from keyring import Keyring  # noqa: E402
from workspace import SET_FIELD, WorkspaceTestCase, read_file, script_dialogs, write_file  # noqa: E402

harness = None
fake = None
keyring = None

KEY = "sk-or-e2e-" + os.urandom(8).hex()
PANEL = "aside.ai-workspace-docked"
SHOWN_REQUEST = f"{PANEL} .ai-request:not([hidden])"
JOBS = '[role="dialog"].ai-batch-dialog'
BATCH_MODEL = "openai/gpt-4o:batch"

# The connection as the settings store it, its key already in the keyring.
SET_CONNECTION = """
    localStorage.setItem('tessmarch.ai.connections.v1', JSON.stringify({connections: [{id: 'or-batch',
        label: 'Router', kind: 'openrouter', baseUrl: arguments[0], model: arguments[1], models: [arguments[1]],
        hasKey: true, outputBudgetMode: 'auto'}], defaultId: 'or-batch'}));
    return true;
"""
CARD_ID = """
    const card = [...document.querySelectorAll('[data-card-id]')].find((c) => c.textContent.includes(arguments[0]));
    return card ? card.dataset.cardId : null;
"""


def setUpModule():
    global harness, fake, keyring
    keyring = Keyring()
    fake = FakeProvider()
    harness = Harness(os.environ["TESSMARCH_BIN"])
    harness.env["DBUS_SESSION_BUS_ADDRESS"] = keyring.address
    harness.env["TESSMARCH_DIALOG_SCRIPT"] = os.path.join(harness.home, "dialog-script")
    harness.start()
    AiBatch.harness = harness


def tearDownModule():
    harness.stop()
    fake.stop()
    keyring.stop()


class AiBatch(WorkspaceTestCase):
    def test_a_rewrite_sent_as_a_batch_is_checked_reviewed_applied_and_saved(self):
        self.assertOk(self.app.invoke("ai_store_key", {"connectionId": "or-batch", "key": KEY}), None)
        self.assertTrue(self.app.execute(SET_CONNECTION, fake.base_url("openrouter-ready") + "/api/v1", BATCH_MODEL))

        folder = tempfile.mkdtemp(prefix="ai-batch-", dir=harness.home)
        path = os.path.join(folder, "Batch.md")
        write_file(path, "# Plot\n\n## Ideas\n\n* The keeper wakes\n* The storm rises\n")
        script_dialogs(self.harness, path)
        self.click_text("Open File")
        self.wait_for_title("Batch.md")
        keeper = self.app.wait_for(CARD_ID, 30, "The keeper wakes")

        # Send the rewrite: a batch model answers later, so nothing changes yet.
        self.app.execute(f"document.querySelector('[data-card-id=\"{keeper}\"]').click()")
        self.app.press("ctrl+alt+7")
        self.app.wait_for_element(f"{PANEL}:not([hidden])")
        self.click_text("Rewrite", f"{PANEL} [role='tab']")
        self.click_text("Rewrite card", f"{PANEL} button")
        field = self.app.wait_for(f"return document.querySelector('{SHOWN_REQUEST} textarea') ? '{SHOWN_REQUEST} textarea' : null")
        self.assertTrue(self.app.execute(SET_FIELD, field, "Say it as the batch would"))
        self.click_text("Rewrite", f"{SHOWN_REQUEST} button")
        self.wait_for_text("Sent as a batch job. You will be told when the result is ready.", 30)
        submitted = [r["target"] for r in fake.requests() if r["method"] == "POST"]
        self.assertIn("/openrouter-ready/api/v1/batches", submitted)
        self.assertIn("* The keeper wakes\n", read_file(path))

        # The header tells of the running job; its dialog checks it at once.
        self.click_text("1 batch job running", "button.ai-batch-indicator", 30)
        self.app.wait_for_element(JOBS)
        self.click_text("Check now", f"{JOBS} button")
        self.app.wait_for(f"return document.querySelector('{JOBS}')?.textContent.includes('Ready to review')", 30)
        self.click_text("Review", f"{JOBS} button")
        self.app.wait_for(f"return !document.querySelector('{JOBS}')", 20)

        # Reviewed as a diff in the panel, applied once, saved, and the job is deleted at the provider.
        self.app.wait_for_element(f"{PANEL} pre.ai-diff .ai-diff-added", 20)
        self.assertIn("* The keeper wakes\n", read_file(path))
        self.click_text("Apply rewrite", f"{PANEL} button")
        self.app.wait_for(f"return document.querySelector('[data-card-id=\"{keeper}\"]')?.textContent.includes('The batch answer.')", 20)
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-save"}), None)
        wait_until(lambda: "* The batch answer.\n" in read_file(path), 20, "the saved batch rewrite")
        self.assertIn("* The storm rises\n", read_file(path))
        wait_until(lambda: any(r["method"] == "DELETE" and r["target"].endswith("/batches/batch-completed")
                               for r in fake.requests()), 20, "the finished job deleted at the provider")
        self.app.wait_for("return !document.querySelector('button.ai-batch-indicator')", 20)


if __name__ == "__main__":
    unittest.main()

"""End-to-end tests of AI keys, model limits and batches: raw bridge calls from the
real window, a keyring daemon in the program's D-Bus session, and the standalone
fake provider in the part of OpenRouter."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from fake_provider import FakeProvider  # noqa: E402
from harness import Harness  # noqa: E402
from keyring import Keyring  # noqa: E402
from workspace import ProgramTestCase  # noqa: E402

harness = None
fake = None
keyring = None

KEY = "sk-or-e2e-" + os.urandom(8).hex()


def setUpModule():
    global harness, fake, keyring
    keyring = Keyring()
    fake = FakeProvider()
    harness = Harness(os.environ["TESSMARCH_BIN"])
    harness.env["DBUS_SESSION_BUS_ADDRESS"] = keyring.address
    harness.start()
    AiKeys.harness = harness


def tearDownModule():
    harness.stop()
    fake.stop()
    keyring.stop()


class AiKeys(ProgramTestCase):
    ended = False

    def end_app(self):
        if not self.ended:
            self.ended = True
            super().end_app()

    def connection(self, connection_id="or-e2e"):
        return {"id": connection_id, "kind": "openrouter", "baseUrl": fake.base_url("openrouter") + "/api/v1"}

    def test_a_stored_key_reaches_openrouter_for_limits_and_a_batch_and_nowhere_else(self):
        self.assertOk(self.app.invoke("ai_store_key", {"connectionId": "or-e2e", "key": KEY}), None)
        self.assertTrue(keyring.lookup("or-e2e") == KEY, "secret-tool does not find the stored key")
        self.assertOk(self.app.invoke("ai_key_status", {"connectionId": "or-e2e"}), True)

        limits = self.app.invoke("ai_model_limits", {"connection": self.connection(), "model": "openai/gpt-4o"})
        self.assertOk(limits, {"contextTokens": 64000, "maxOutputTokens": 16384, "model": None, "source": "catalog",
                               "pricing": {"prompt": 2.5e-06, "completion": 1e-05, "batchPrompt": 1.25e-06,
                                           "batchCompletion": 5e-06}})
        receipt = self.app.invoke("ai_batch_submit", {
            "connection": self.connection(),
            "request": {"model": "openai/gpt-4o:batch", "messages": [{"role": "user", "content": "Hello"}]}})
        self.assertOk(receipt, {"batchId": "batch-validating", "status": "validating"})
        status = self.app.invoke("ai_batch_status", {"connection": self.connection(), "batchId": "batch-completed"})
        self.assertEqual(status["ok"]["text"], "The batch answer.")
        self.assertIsNone(status["ok"]["error"])
        self.assertOk(self.app.invoke("ai_batch_delete", {"connection": self.connection(), "batchId": "batch-completed"}),
                      True)

        sent = [r for r in fake.requests() if r["target"].startswith("/openrouter/")]
        self.assertEqual([(r["method"], r["target"]) for r in sent], [
            ("GET", "/openrouter/api/v1/models"),
            ("POST", "/openrouter/api/v1/batches"),
            ("GET", "/openrouter/api/v1/batches/batch-completed"),
            ("DELETE", "/openrouter/api/v1/batches/batch-completed"),
        ])
        for request in sent:
            auth = [(n, v) for n, v in request["headers"] if n in ("Authorization", "HTTP-Referer", "X-Title")]
            self.assertEqual([n for n, _ in auth], ["Authorization", "HTTP-Referer", "X-Title"])
            self.assertTrue(auth[0][1] == "Bearer " + KEY, "the stored key was not sent")
            self.assertEqual(auth[2][1], "VantreQuill:Tessmarch")
            self.assertTrue(auth[1][1].startswith("https://"))

        # The key is bound to this endpoint now: the same id at another address gets none.
        elsewhere = self.connection()
        elsewhere["baseUrl"] = fake.base_url("elsewhere") + "/api/v1"
        refused = self.app.invoke("ai_model_limits", {"connection": elsewhere, "model": "openai/gpt-4o"})
        self.assertIn('"no_connection"', refused["error"])
        self.assertFalse([r for r in fake.requests() if r["target"].startswith("/elsewhere/")])

        self.assertOk(self.app.invoke("ai_delete_key", {"connectionId": "or-e2e"}), None)
        self.assertOk(self.app.invoke("ai_key_status", {"connectionId": "or-e2e"}), False)
        self.assertEqual(keyring.lookup("or-e2e"), "")

        # Nothing the program wrote or printed holds the key.
        self.end_app()
        written = []
        for folder, _, files in os.walk(harness.home):
            written += [os.path.join(folder, f) for f in files]
        written.append(harness.log_path)
        self.assertTrue(written)
        for path in written:
            with open(path, "rb") as f:
                self.assertFalse(KEY.encode() in f.read(), f"the key appears in {os.path.relpath(path, harness.home)}")


if __name__ == "__main__":
    unittest.main()

"""End-to-end tests of streamed AI generation: raw bridge calls with a channel from
the real window to the standalone fake provider."""

import json
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from fake_provider import FakeProvider  # noqa: E402
from harness import Harness, wait_until  # noqa: E402
from workspace import ProgramTestCase  # noqa: E402

harness = None
fake = None

# Starts ai_generate with a channel of its own; its messages are kept per channel
# and the call's answer per request id.
START = """
    const [requestId, baseUrl, channel] = arguments;
    window.__aiEvents = window.__aiEvents || {};
    window.__aiReplies = window.__aiReplies || {};
    window.__aiEvents[channel] = [];
    if (!window.__aiHooked) {
        const receive = window.__tessmarchReceive;
        // Channel messages that queued up while the page was busy come as one array.
        window.__tessmarchReceive = (message) => {
            const parsed = JSON.parse(message);
            const rest = [];
            for (const m of Array.isArray(parsed) ? parsed : [parsed]) {
                if (m.kind === 'channel' && window.__aiEvents[m.id]) window.__aiEvents[m.id].push(m.payload);
                else rest.push(m);
            }
            return rest.length === 0 || receive(JSON.stringify(Array.isArray(parsed) ? rest : rest[0]));
        };
        window.__aiHooked = true;
    }
    window.webkit.messageHandlers.ipc.postMessage({cmd: 'ai_generate', args: {
        requestId,
        connection: {id: 'local', kind: 'openai_compatible_local', baseUrl},
        request: {model: 'story-model', messages: [{role: 'user', content: 'Hello'}]},
        onEvent: {channel},
    }}).then(
        (text) => { window.__aiReplies[requestId] = {ok: typeof text === 'string' ? JSON.parse(text) : null}; },
        (e) => { window.__aiReplies[requestId] = {error: e instanceof Error ? e.message : String(e)}; });
    return true;
"""

EVENTS = "return (window.__aiEvents || {})[arguments[0]] || [];"
REPLY = "return (window.__aiReplies || {})[arguments[0]] || null;"
HAS_DELTA = "return ((window.__aiEvents || {})[arguments[0]] || []).some((e) => e.type === 'delta');"


def setUpModule():
    global harness, fake
    fake = FakeProvider()
    harness = Harness(os.environ["TESSMARCH_BIN"])
    harness.start()
    AiStream.harness = harness


def tearDownModule():
    harness.stop()
    fake.stop()


class AiStream(ProgramTestCase):
    def start_generation(self, request_id, persona, channel):
        self.app.execute(START, request_id, fake.base_url(persona), channel)

    def reply(self, request_id):
        return self.app.wait_for(REPLY, 30, request_id)

    def dropped(self, target):
        return [r for r in fake.requests() if r["target"] == target and r["finished"] and r["hungUp"]]

    def test_events_arrive_in_order_with_one_final_record(self):
        self.start_generation("e2e-order", "openai", 101)
        self.assertEqual(self.reply("e2e-order"), {"ok": None})
        events = self.app.execute(EVENTS, 101)
        self.assertEqual(events[0], {"type": "progress", "phase": "waiting", "reasoningChars": 0})
        self.assertEqual([e["text"] for e in events if e["type"] == "delta"], ["Hello", " world"])
        finals = [e for e in events if e["type"] in ("done", "error")]
        self.assertEqual(finals, [{"type": "done", "finishReason": "stop", "inputTokens": 12, "outputTokens": 3}])
        self.assertEqual(events[-1], finals[0])
        # Every record reaches the page with "type" first.
        self.assertTrue(self.app.execute(
            "return window.__aiEvents[arguments[0]].every((e) => Object.keys(e)[0] === 'type');", 101))

    def test_cancel_mid_stream_ends_as_cancelled_and_hangs_up(self):
        self.start_generation("e2e-cancel", "hang", 102)
        self.app.wait_for(HAS_DELTA, 30, 102)
        self.assertEqual(self.app.invoke("ai_cancel", {"requestId": "e2e-cancel"}), {"ok": None})
        reply = self.reply("e2e-cancel")
        self.assertEqual(json.loads(reply["error"]), {"code": "cancelled", "message": "Generation was cancelled."})
        events = self.app.execute(EVENTS, 102)
        self.assertEqual(events[-1], {"type": "error", "code": "cancelled", "message": "Generation was cancelled."})
        self.assertEqual(sum(1 for e in events if e["type"] in ("done", "error")), 1)
        wait_until(lambda: self.dropped("/hang/chat/completions"), 20, "the fake to see the connection dropped")

    def test_a_page_reload_mid_stream_ends_the_generation(self):
        self.start_generation("e2e-reload", "slow", 103)
        self.app.wait_for(HAS_DELTA, 30, 103)
        self.app.execute("setTimeout(() => location.reload(), 0); return true;")
        # The new page has no channel 103: the next delta is refused, and the
        # generation ends ("The request window closed.") and hangs up.
        wait_until(lambda: self.dropped("/slow/chat/completions"), 30, "the fake to see the connection dropped")
        deadline = time.monotonic() + 30
        while True:
            try:
                if self.app.execute("return document.readyState === 'complete' && !!window.__tessmarchReceive"):
                    break
            except Exception:  # the page is between documents
                pass
            if time.monotonic() > deadline:
                raise AssertionError("the page did not come back after the reload")
            time.sleep(0.05)


if __name__ == "__main__":
    unittest.main()

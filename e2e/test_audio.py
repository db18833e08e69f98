"""End-to-end tests of audio cues: the eight audio commands answered through the real
bridge of the program, which plays into SDL's disk driver."""

import os
import struct
import sys
import unittest
import wave

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import Harness  # noqa: E402
from workspace import ProgramTestCase, write_file  # noqa: E402

harness = None


def write_wav(path, seconds, level=8000, rate=48000):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(rate)
        frame = struct.pack("<hh", level, level)
        out.writeframes(frame * int(seconds * rate))


def setUpModule():
    global harness
    harness = Harness(os.environ["TESSMARCH_BIN"])
    harness.env["TESSMARCH_DIALOG_SCRIPT"] = os.path.join(harness.home, "dialog-script")
    # The program inherits the driver's environment: its cues go to a file.
    harness.env["SDL_AUDIODRIVER"] = "disk"
    harness.env["SDL_DISKAUDIOFILE"] = os.path.join(harness.home, "mix.raw")
    harness.start()
    AudioTestCase.harness = harness


def tearDownModule():
    harness.stop()


class AudioTestCase(ProgramTestCase):
    def setUp(self):
        super().setUp()
        self.document = os.path.join(harness.home, "novel", "story.md")
        write_file(self.document, "# Board\n\n## Scenes\n\n* Rain ::#story\n")
        self.cue = os.path.join(harness.home, "novel", "assets", "doc-story", "rain.wav")
        write_wav(self.cue, 1.5)

    def prepared(self):
        """The cue's path as play mode gets it: prepared through the asset folder."""
        reply = self.app.invoke("prepare_asset", {
            "handle": {"kind": "path", "path": self.document}, "assetPath": "./rain.wav", "boardName": "Board"})
        self.assertIn("ok", reply, reply)
        self.assertEqual(reply["ok"]["status"], "ready", reply)
        return reply["ok"]["absolutePath"]

    def status(self, handle="music"):
        reply = self.app.invoke("audio_status", {"handle": handle})
        self.assertIn("ok", reply, reply)
        return reply["ok"]

    def test_the_eight_commands_answer_through_the_bridge(self):
        path = self.prepared()
        self.assertOk(self.app.invoke("audio_play", {
            "handle": "music", "path": path, "looped": True, "fadeInMs": 200, "volume": 0.8}), {"durationMs": 1500})
        self.assertEqual(self.status(), {"playing": True, "paused": False, "positionMs": None, "durationMs": None})
        self.assertOk(self.app.invoke("audio_pause", {"handle": "music"}), None)
        self.assertEqual(self.status(), {"playing": False, "paused": True, "positionMs": None, "durationMs": None})
        for cmd, args in (("audio_resume", {"handle": "music"}),
                          ("audio_seek", {"handle": "music", "positionMs": 500}),
                          ("audio_set_volume", {"handle": "music", "volume": 0.4})):
            self.assertOk(self.app.invoke(cmd, args), None)
        self.assertTrue(self.status()["playing"])
        self.assertOk(self.app.invoke("audio_stop", {"handle": "music", "fadeOutMs": 300}), None)
        self.assertFalse(self.status()["playing"])
        self.assertOk(self.app.invoke("audio_stop_all", {}), None)
        self.assertEqual(self.status("never"), {"playing": False, "paused": False, "positionMs": None, "durationMs": None})
        # The device took the mix.
        self.assertGreater(os.path.getsize(os.path.join(harness.home, "mix.raw")), 0)

    def test_files_outside_the_granted_ones_and_bad_numbers_are_refused(self):
        outside = os.path.join(harness.home, "elsewhere", "x.wav")
        write_wav(outside, 0.2)
        self.assertRefused(self.app.invoke("audio_play", {
            "handle": "music", "path": outside, "looped": False, "fadeInMs": 0, "volume": 1}),
            f"open {outside}: not within the files this window may read")
        self.assertRefused(self.app.invoke("audio_play", {
            "handle": "music", "path": self.prepared(), "looped": False, "fadeInMs": 1500.5, "volume": 1}),
            "invalid args `fadeInMs` for command `audio_play`: invalid type: floating point `1500.5`, expected u64")


if __name__ == "__main__":
    unittest.main()

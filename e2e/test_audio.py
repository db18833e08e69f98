"""End-to-end tests of audio cues: the eight audio commands answered through the real
bridge of the program, which plays into SDL's disk driver, and a card's audio widget played,
paused and stopped in the real window."""

import array
import os
import struct
import sys
import unittest
import wave

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import Harness, wait_until  # noqa: E402
from pointer import right_click  # noqa: E402
from workspace import ProgramTestCase, WorkspaceTestCase, artifact, write_file  # noqa: E402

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
    CardAudioWidget.harness = harness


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


# The device's mix: 32-bit floats, two channels, 48 kHz.
MIX_BYTES_PER_SECOND = 48000 * 2 * 4

WIDGET_STATE = """
    const row = document.querySelector('.kanban-audio-player');
    if (!row) return null;
    const buttons = [...row.querySelectorAll('button')].map((b) => [b.getAttribute('aria-label'), b.disabled]);
    return { time: row.querySelector('.kanban-audio-time').textContent, buttons,
             note: row.querySelector('.kanban-audio-note')?.textContent ?? null,
             error: row.querySelector('.kanban-embed-error')?.textContent ?? null,
             editing: !!document.querySelector('[role="dialog"]') };
"""


class CardAudioWidget(WorkspaceTestCase):
    """A card's `![[rain.wav]]` played through its widget, into the disk driver's file."""

    def setUp(self):
        super().setUp()
        self.mix = os.path.join(harness.home, "mix.raw")
        self.document = os.path.join(harness.home, "novel", "widget.md")
        write_file(self.document, "# Board\n\n## Scenes\n\n* Rain falls\n\n  ![[rain.wav]]\n* Calm\n")
        write_wav(os.path.join(harness.home, "novel", "assets", "doc-widget", "boards", "board-board", "rain.wav"), 30)
        self.open_file(self.document)
        self.wait_for_title("widget.md")
        self.app.wait_for("return !!document.querySelector('.kanban-audio-player')", 30)

    def widget(self):
        return self.app.execute(WIDGET_STATE)

    def press(self, label):
        self.app.click(self.app.wait_for_element(f".kanban-audio-player button[aria-label='{label}']"))

    def wait_time(self, condition, what, timeout=20.0):
        """Waits until the readout's text answers `condition` (a JavaScript expression on `t`)."""
        script = f"const t = document.querySelector('.kanban-audio-time')?.textContent ?? ''; return {condition};"
        try:
            self.app.wait_for(script, timeout)
        except Exception:
            raise AssertionError(f"{what}: the widget shows {self.widget()}") from None
        return self.widget()["time"]

    def mix_size(self):
        return os.path.getsize(self.mix) if os.path.exists(self.mix) else 0

    def wait_mix_beyond(self, size, seconds):
        """Waits until the device has written `seconds` more of mix past `size`."""
        wanted = size + int(seconds * MIX_BYTES_PER_SECOND)
        wait_until(lambda: self.mix_size() >= wanted, 30, f"{seconds} s more of the device's mix")

    def mix_loudest(self, start, end=None):
        with open(self.mix, "rb") as f:
            f.seek(start - start % 4)
            data = f.read() if end is None else f.read(end - start)
        samples = array.array("f")
        samples.frombytes(data[: len(data) - len(data) % 4])
        return max((abs(x) for x in samples), default=0.0)

    def music_playing(self):
        reply = self.app.invoke("audio_status", {"handle": "music"})
        self.assertIn("ok", reply, reply)
        return reply["ok"]["playing"]

    def test_the_widget_plays_pauses_and_stops_and_its_sound_reaches_the_device(self):
        state = self.widget()
        self.assertIsNone(state["note"], "the widget has the window's audio client")
        self.assertIsNone(state["error"])
        self.assertEqual(state["time"], "0:00 / --:--")
        before = self.mix_size()
        self.press("Play rain.wav")
        playing = self.wait_time("/^0:0[1-9] \\/ 0:30$/.test(t)", "the readout advances with the file's length")
        self.assertFalse(self.music_playing(), "the widget keeps clear of the play-mode channels")
        self.wait_mix_beyond(before, 0.5)
        self.assertGreater(self.mix_loudest(before), 0.2, "the rain reaches the device")
        self.app.screenshot(artifact("card-audio-playing.png"))

        self.press("Pause rain.wav")
        self.app.wait_for_element(".kanban-audio-player button[aria-label='Play rain.wav']")
        held = self.widget()["time"]
        at = self.mix_size()
        self.wait_mix_beyond(at, 1.2)
        self.assertEqual(self.widget()["time"], held, f"the readout holds while paused (was {playing})")
        self.assertEqual(self.mix_loudest(at + MIX_BYTES_PER_SECOND // 2), 0.0, "a paused widget is silent")
        self.assertFalse(self.music_playing())

        self.press("Play rain.wav")
        self.wait_time(f"t !== {held!r}", "resumed")
        self.press("Stop rain.wav")
        self.wait_time("t.startsWith('0:00 / ')", "stop returns the readout to the start")
        self.assertFalse(self.music_playing())

    def test_deleting_the_card_while_it_plays_stops_its_sound(self):
        self.press("Play rain.wav")
        self.wait_time("/^0:0[1-9] /.test(t)", "playing")
        card = self.app.execute("""
            return [...document.querySelectorAll('[data-card-root]')].find((c) => c.innerText.includes('Rain falls'));
        """)
        right_click(self.app, next(iter(card.values())))
        self.app.click(self.app.wait_for_element("[role='menu'] [data-entry-id='delete']"))
        self.click_text("Delete", "[role='alertdialog'] button")
        self.app.wait_for("return !document.querySelector('.kanban-audio-player')", 20)
        gone = self.mix_size()
        self.wait_mix_beyond(gone, 1.5)
        self.assertEqual(self.mix_loudest(gone + MIX_BYTES_PER_SECOND // 2), 0.0, "the sound ended with its card")


if __name__ == "__main__":
    unittest.main()

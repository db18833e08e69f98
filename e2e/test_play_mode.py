"""End-to-end test of play mode in its own window: an interactive document opened from the
welcome screen and played with both engines, its music in SDL's disk driver, a comment that
reaches the document, and the music stopped when the play window closes."""

import os
import struct
import sys
import unittest
import wave
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import Harness, wait_until  # noqa: E402
from workspace import WorkspaceTestCase, artifact, read_file, write_file  # noqa: E402

harness = None

STORY = """# Tale

## Scenes

* The rain starts, [name]. ::#story ::#story/start ::#id/open ::#vn/asset/bg/bg_rain/rain.png ::#vn/scene/bg_rain ::#vn/play/music/theme.wav ::#vn/var/name/"Ava" ::#vn/character/ava/Ava
* Ava: Where do we go? ::#story ::#id/crossroads ::#type/choice ::#choice/a/north/North ::#choice/b/south/South
* It is cold. ::#story ::#id/north ::#type/ending
* It is warm. ::#story ::#id/south ::#type/ending
"""


def write_wav(path, seconds, level=6000, rate=48000):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(struct.pack("<hh", level, level) * int(seconds * rate))


def write_png(path, width=64, height=36, rgb=(40, 90, 160)):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    row = b"\x00" + bytes(rgb) * width
    raw = row * height

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def setUpModule():
    global harness
    harness = Harness(os.environ["TESSMARCH_BIN"])
    harness.env["TESSMARCH_DIALOG_SCRIPT"] = os.path.join(harness.home, "dialog-script")
    harness.env["SDL_AUDIODRIVER"] = "disk"
    harness.env["SDL_DISKAUDIOFILE"] = os.path.join(harness.home, "mix.raw")
    harness.start()
    PlayModeWindow.harness = harness


def tearDownModule():
    harness.stop()


class PlayModeWindow(WorkspaceTestCase):
    def setUp(self):
        super().setUp()
        self.document = os.path.join(harness.home, "novel", "tale.md")
        write_file(self.document, STORY)
        media = os.path.join(harness.home, "novel", "assets", "doc-tale", "boards", "board-tale")
        write_wav(os.path.join(media, "theme.wav"), 60)
        write_png(os.path.join(media, "rain.png"))
        self.open_file(self.document)
        self.wait_for_title("tale.md")
        self.main = self.app.window_handle()

    def music_playing(self):
        reply = self.app.invoke("audio_status", {"handle": "music"})
        self.assertIn("ok", reply, reply)
        return reply["ok"]["playing"]

    def wait_text(self, text, timeout=30.0):
        self.app.wait_for("return (document.querySelector('[data-testid=\"play-textbox\"]')?.innerText ?? '').includes(arguments[0])",
                          timeout, text)

    def choices(self):
        return self.app.execute("return [...document.querySelectorAll('.tm-play-choice')].map((b) => b.innerText.trim())")

    def click_choice(self, text):
        self.app.wait_for("return [...document.querySelectorAll('.tm-play-choice')].some((b) => b.innerText.trim() === arguments[0])", 20, text)
        self.click_text(text, ".tm-play-choice")

    def test_a_story_plays_in_its_window_with_both_engines_music_and_comments(self):
        self.app.click(self.app.wait_for_element("[data-header-tool='play']"))
        play = self.app.wait_for_new_window(self.main, 30)
        self.app.switch_to(play)
        self.addCleanup(self.app.switch_to, self.main)

        # The first beat: its background drawn and the variable filled in.
        self.wait_text("The rain starts, Ava.")
        self.app.wait_for("return !!document.querySelector('.tm-play-bg')?.complete", 20)
        wait_until(self.music_playing, 20, "the story's music on the music channel")
        self.app.screenshot(artifact("play-mode-stage.png"))

        self.app.press("right")
        self.wait_text("Where do we go?")
        self.assertEqual(self.choices(), ["North", "South"])
        self.click_choice("South")
        self.wait_text("It is warm.")
        self.app.press("right")
        self.app.wait_for("return !!document.querySelector('.tm-play-end-title')", 20)
        self.assertEqual(self.app.execute("return document.querySelector('.tm-play-end-title').innerText"), "The End")

        # The Ink engine plays the same story through inkjs.
        # The window is narrower than the wide header: the engine is in the menu of further controls.
        self.app.click(self.app.wait_for_element("button[aria-label='More controls']"))
        self.app.click(self.app.wait_for_element("[role='menu'] [data-entry-id='engine:ink']"))
        self.app.wait_for("return document.querySelector('.tm-play-ink-badge')?.innerText === 'Ink engine'", 30)
        self.wait_text("The rain starts, Ava.")
        self.app.press("right")
        self.wait_text("Where do we go?")
        self.app.wait_for("return document.querySelectorAll('.tm-play-choice').length === 2", 20)
        self.assertEqual(self.choices(), ["North", "South"])
        self.app.screenshot(artifact("play-mode-ink.png"))

        # A comment on the beat reaches the card in the document window.
        self.click_text("◆ Comment", ".tm-play-toolbar button")
        area = self.app.wait_for_element(".tm-comments textarea")
        self.app.click(area)
        self.app.type_text("Make the fork clearer")
        self.click_text("Save", ".tm-comments-foot button")
        self.app.wait_for("return document.body.innerText.includes('Saved to card')", 20)

        self.click_text("Close", ".tm-play-header button")
        self.app.switch_to(self.main)
        wait_until(lambda: len(self.app.window_handles()) == 1, 20, "the play window to close")
        wait_until(lambda: not self.music_playing(), 20, "the music to stop with play mode")

        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-save"}), None)
        wait_until(lambda: "Make the fork clearer" in read_file(self.document), 20, "the comment in the saved document")


if __name__ == "__main__":
    unittest.main()

"""End-to-end test of the story exports and the story graph in the real window: from the play
window's code panels a Ren'Py project, an ink story and a play-mode JSON file are exported with
their media into folders chosen in the system dialog, then checked as a game engine would read
them (Ren'Py's lint, the inkjs compiler playing a path, the JSON read back); exporting again asks
which files to keep; and the story graph opens from the header and reveals the card of a commit."""

import json
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "lib"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "story_export", "renpy_lint"))
from lint_projects import lint  # noqa: E402
from pointer import click_at  # noqa: E402
from test_play_mode import write_png, write_wav  # noqa: E402
from workspace import (WorkspaceTestCase, answer_next_dialogs, artifact, open_window_by, read_file,  # noqa: E402
                       start_harness, write_file)

harness = None

STORY = """# Tale

## Scenes

* The rain starts, [name]. ::#story ::#story/start ::#id/open ::#vn/asset/bg/bg_rain/rain.png ::#vn/scene/bg_rain ::#vn/play/music/theme.wav ::#vn/var/name/"Ava" ::#vn/character/ava/Ava
* Ava: Where do we go? ::#story ::#id/crossroads ::#type/choice ::#choice/a/north/North ::#choice/b/south/South
* It is cold. ::#story ::#id/north ::#type/ending
* It is warm. ::#story ::#id/south ::#type/ending
"""

# Generous waits: the machine running these may be loaded.
SLOW = 60

FINISHED = "Export finished · {kept} kept · {missing} media files missing"


def files_below(folder):
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, _, names in os.walk(folder) for name in names)


def setUpModule():
    global harness
    harness = start_harness()
    harness.env["SDL_AUDIODRIVER"] = "dummy"
    StoryExports.harness = harness


def tearDownModule():
    harness.stop()


class StoryExports(WorkspaceTestCase):
    def setUp(self):
        super().setUp()
        self.novel = os.path.join(harness.home, "novel")
        self.document = os.path.join(self.novel, "tale.md")
        write_file(self.document, STORY)
        media = os.path.join(self.novel, "assets", "doc-tale", "boards", "board-tale")
        write_wav(os.path.join(media, "theme.wav"), 1)
        write_png(os.path.join(media, "rain.png"))
        self.open_file(self.document)
        self.wait_for_title("tale.md")
        self.main = self.app.window_handle()

    def show_view(self, label, view):
        """Switches the play window to one of its code views, by the header or its menu."""
        # The header folds its views into a menu when the window is narrow.
        self.app.wait_for("""return !!document.querySelector("button[aria-label='More controls']") ||
                                [...document.querySelectorAll('.tm-play-header button')].some((b) => b.innerText.trim() === arguments[0])""",
                          SLOW, label)
        more = self.app.find_all("button[aria-label='More controls']")
        if more:
            self.app.click(more[0])
            self.app.click(self.app.wait_for_element(f"[role='menu'] [data-entry-id='view:{view}']"))
        else:
            self.click_text(label, ".tm-play-header button")
        return self.app.wait_for_element(f".tm-story-export-controls[data-format='{view}']", SLOW)

    def export(self, view, button="Export"):
        self.app.execute(
            """const [format, label] = arguments;
               const controls = document.querySelector(`.tm-story-export-controls[data-format='${format}']`);
               [...controls.querySelectorAll('button')].find((b) => b.innerText.trim() === label).click();""",
            view, button)

    def wait_finished(self, view, kept, missing):
        text = FINISHED.format(kept=kept, missing=missing)
        self.app.wait_for(
            """const status = document.querySelector(`.tm-story-export-controls[data-format='${arguments[0]}'] [role=status]`);
               return !!status && status.innerText.includes(arguments[1]);""",
            SLOW, view, text)

    def export_error(self, view):
        return self.app.execute(
            "return document.querySelector(`.tm-story-export-controls[data-format='${arguments[0]}'] [role=alert]`)?.innerText ?? ''",
            view)

    def keep_dialog_paths(self):
        self.app.wait_for("return !!document.querySelector('.tm-story-export-keep')", SLOW)
        return self.app.execute(
            "return [...document.querySelectorAll('.tm-story-export-keep-list label')].map((l) => l.innerText.trim())")

    def answer_keep_dialog(self, label):
        self.click_text(label, ".tm-story-export-keep button")
        self.app.wait_for("return !document.querySelector('.tm-story-export-keep')", SLOW)

    def open_play_window(self):
        self.app.click(self.app.wait_for_element("[data-header-tool='play']"))
        play = self.app.wait_for_new_window(self.main, SLOW)
        self.app.switch_to(play)
        self.addCleanup(self.app.switch_to, self.main)
        self.app.wait_for_element("[data-testid='play-textbox']", SLOW)

    def test_renpy_ink_and_json_exports_run_in_their_engines(self):
        self.open_play_window()

        # Ren'Py: the project folder is chosen and its game folder is where the files go.
        project = os.path.join(harness.home, "exports", "renpy-game")
        game = os.path.join(project, "game")
        os.makedirs(game)
        self.show_view("RenPy", "renpy")
        answer_next_dialogs(harness, project)
        self.export("renpy")
        self.wait_finished("renpy", 0, 0)
        self.assertEqual(self.export_error("renpy"), "")
        written = files_below(game)
        self.assertIn("script.rpy", written)
        self.assertTrue(any(p.startswith("images/") and p.endswith(".png") for p in written), written)
        self.assertTrue(any(p.startswith("audio/") and p.endswith(".wav") for p in written), written)
        self.assertEqual(lint(project), [])
        self.app.screenshot(artifact("story-export-renpy.png"))

        # Again into the remembered folder: the existing files are offered, all checked.
        script = os.path.join(game, "script.rpy")
        exported = read_file(script)
        write_file(script, "# the writer's own changes\n" + exported)
        self.export("renpy")
        offered = self.keep_dialog_paths()
        self.assertIn("script.rpy", offered)
        self.answer_keep_dialog("Keep all")
        self.wait_finished("renpy", len(offered), 0)
        self.assertTrue(read_file(script).startswith("# the writer's own changes"))
        self.export("renpy")
        self.assertEqual(self.keep_dialog_paths(), offered)
        self.answer_keep_dialog("Replace all")
        self.wait_finished("renpy", 0, 0)
        self.assertEqual(read_file(script), exported)

        # ink: the story and its manifest compile and play to the chosen ending.
        ink_folder = os.path.join(harness.home, "exports", "ink")
        os.makedirs(ink_folder)
        self.show_view("Ink", "ink")
        self.app.wait_for("return document.body.innerText.includes('Compiles ✓')", SLOW)
        answer_next_dialogs(harness, ink_folder)
        self.export("ink")
        self.wait_finished("ink", 0, 0)
        with open(os.path.join(ink_folder, "story-manifest.json"), encoding="utf-8") as f:
            manifest = json.load(f)
        self.assertEqual(manifest["schemaVersion"], "1.0.0")
        inks = [p for p in files_below(ink_folder) if p.endswith(".ink")]
        self.assertTrue(inks, files_below(ink_folder))
        # The main file is the one no other file includes.
        included = {line.split(None, 1)[1].strip() for p in inks
                    for line in read_file(os.path.join(ink_folder, p)).splitlines() if line.startswith("INCLUDE ")}
        [main] = [p for p in inks if p not in included]
        played = subprocess.run(["node", os.path.join(HERE, "lib", "play_ink.mjs"), ink_folder, main, "South"],
                                capture_output=True, text=True, timeout=120, check=True)
        outcome = json.loads(played.stdout)
        self.assertEqual(outcome["errors"], [])
        self.assertIn("The rain starts, Ava.", outcome["text"])
        self.assertIn("It is warm.", outcome["text"])
        self.assertNotIn("It is cold.", outcome["text"])
        media = [entry["path"] for entry in manifest["backgrounds"].values()] + [entry["path"] for entry in manifest["audio"].values()]
        self.assertEqual(len(media), 2, manifest)
        for path in media:
            self.assertTrue(os.path.isfile(os.path.join(ink_folder, path)), path)

        # Play-mode JSON: the file reads back with the story and media where it says.
        json_folder = os.path.join(harness.home, "exports", "json")
        os.makedirs(json_folder)
        self.show_view("JSON", "json")
        answer_next_dialogs(harness, json_folder)
        self.export("json")
        self.wait_finished("json", 0, 0)
        [play_file] = [p for p in files_below(json_folder) if p.endswith(".storyplay.json")]
        self.assertEqual(play_file, "tale.storyplay.json")
        with open(os.path.join(json_folder, play_file), encoding="utf-8") as f:
            document = json.load(f)
        # The file holds what the JSON panel shows.
        shown = self.app.execute("return document.querySelector('.tm-story-code[data-view=json] .tm-story-code-text').textContent")
        self.assertEqual(json.loads(shown), document)
        text = json.dumps(document)
        for line in ("The rain starts,", "Where do we go?", "It is warm."):
            self.assertIn(line, text)
        for path in self.media_files(document):
            self.assertTrue(os.path.isfile(os.path.join(json_folder, path)), path)

    @staticmethod
    def media_files(document):
        found = []

        def walk(value):
            if isinstance(value, dict):
                for key, inner in value.items():
                    if key == "file" and isinstance(inner, str):
                        found.append(inner)
                    else:
                        walk(inner)
            elif isinstance(value, list):
                for inner in value:
                    walk(inner)

        walk(document)
        return found

    def test_the_story_graph_draws_its_commits_and_reveals_a_card(self):
        self.app.wait_for_element("[data-column-root]", SLOW)
        tool = self.app.wait_for_element("[data-header-tool='storyGraph']", SLOW)
        graph = open_window_by(self.app, lambda: self.app.click(tool), retry_after=15, timeout=SLOW)
        self.graph = graph
        self.app.switch_to(graph)
        self.addCleanup(self.app.switch_to, self.main)
        # The graph is drawn once its commits have buttons of their own.
        self.app.wait_for("return document.querySelectorAll('[aria-label^=\"Reveal card: \"]').length === 4", SLOW)
        self.assertEqual(self.app.title(), "Story Graph — Tale")
        labels = self.app.execute("return [...document.querySelectorAll('[aria-label^=\"Reveal card: \"]')].map((c) => c.getAttribute('aria-label'))")
        self.assertIn("Reveal card: It is warm.", labels)
        self.assertIn("Reveal card: It is cold.", labels)
        self.app.screenshot(artifact("story-graph.png"))
        # The card is not the focused one before the click, so the reveal is what moves the focus.
        self.assertNotIn("It is warm.", self.focused_card_text())
        click_at(self.app, self.app.find("[aria-label='Reveal card: It is warm.']"))
        self.app.switch_to(self.main)
        self.app.wait_for("return document.querySelector('[data-board-column] [data-card-id][data-focused=\"true\"]')"
                          "?.innerText.includes('It is warm.') ?? false", SLOW)

    def focused_card_text(self):
        self.app.switch_to(self.main)
        text = self.app.execute("return document.querySelector('[data-board-column] [data-card-id][data-focused=\"true\"]')?.innerText ?? ''")
        self.app.switch_to(self.graph)
        return text


if __name__ == "__main__":
    unittest.main()

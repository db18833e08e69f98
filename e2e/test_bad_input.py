"""End-to-end tests of files and calls a hostile or careless source hands the program: every input
is opened through "Open File" in the real window, which must keep answering throughout, change
nothing it did not understand and say what it could not read."""

import os
import re
import signal
import stat
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import Harness, wait_until  # noqa: E402
from webdriver import WebDriverError  # noqa: E402
from workspace import WorkspaceTestCase, read_file, write_file  # noqa: E402
from hostile_inputs import alias_bomb, board_with_card, huge_documents, lines  # noqa: E402

harness = None

# A fake opener on the program's PATH: links, folders and files all fail to open with status 3.
FAKE_OPENER = "#!/bin/sh\nexit 3\n"


def setUpModule():
    global harness
    harness = Harness(os.environ["TESSMARCH_BIN"])
    harness.env["TESSMARCH_DIALOG_SCRIPT"] = os.path.join(harness.home, "dialog-script")
    tools = os.path.join(harness.home, "bin")
    os.makedirs(tools)
    opener = os.path.join(tools, "xdg-open")
    write_file(opener, FAKE_OPENER)
    os.chmod(opener, os.stat(opener).st_mode | stat.S_IXUSR)
    harness.env["PATH"] = tools + os.pathsep + harness.env.get("PATH", "")
    harness.start()
    WorkspaceTestCase.harness = harness


def tearDownModule():
    harness.stop()


# Measures, inside the page, the longest time a posted task waited: a task that cannot run for
# that long is a page that does not answer. Started before the file is chosen.
WATCH_STALLS = """
    window.__stall = {longest: 0, last: performance.now(), running: true};
    const tick = () => {
        const now = performance.now();
        window.__stall.longest = Math.max(window.__stall.longest, now - window.__stall.last);
        window.__stall.last = now;
        if (window.__stall.running) setTimeout(tick, 20);
    };
    setTimeout(tick, 20);
    return true;
"""

LONGEST_STALL = """
    const now = performance.now();
    return Math.max(window.__stall.longest, now - window.__stall.last);
"""

DRAWN = """
    return document.title.includes(arguments[0]) && !!document.querySelector('[data-column-root]');
"""

# The page is idle: a posted task runs at once, several times in a row.
IDLE = """
    const done = arguments[arguments.length - 1];
    let quiet = 0;
    const check = () => {
        const posted = performance.now();
        setTimeout(() => {
            if (performance.now() - posted < 50) quiet++;
            else quiet = 0;
            if (quiet >= 10) done(true);
            else check();
        }, 0);
    };
    check();
"""

LINK = "https://example.org/harbour"

HAS_TEXT = "return document.body.innerText.includes(arguments[0])"

FRONT_MATTER_NOTICE = "The settings block at the top of this file could not be read"

MARKER = re.compile(r"(?:(?<=[\r\n])|^)file_open: (?:true|false)(?:\r\n|\r|\n)")


def without_open_marker(text):
    """The text with the open marker the window writes taken out again (a block holding only the
    marker, which a file without front matter gets, goes with it)."""
    text = MARKER.sub("", text, count=1)
    for eol in ("\r\n", "\r", "\n"):
        empty = f"---{eol}---{eol}"
        if text.startswith(empty):
            return text[len(empty):]
    return text


# Each input of a stranger's file: its text, the board's name to wait for, and the message the
# writer must see (None when the program understands the input).
INPUTS = {
    **{name: (text, None) for name, text in huge_documents().items()},
    "cr_line_ends": (lines("---", "auto_save: false", "---", "", "# Plot", "", "## Ideas", "", "* first card",
                           "", "## Archive", eol="\r"), None),
    "front_matter_not_yaml": (board_with_card("a card", ("---", "auto_save: false", "tags: [one, two", "---", "")),
                              "it is not valid YAML settings"),
    "front_matter_alias_bomb": (board_with_card("a card", ("---", *alias_bomb(), "---", "")),
                                "it repeats more aliases than the reader allows"),
    "front_matter_unterminated": (board_with_card("a card", ("---", "auto_save: false", "")),
                                  "it has no closing --- line"),
}


# A silence this long while opening is a page that hangs on its input, on any machine; how long the
# page may pause on a fast one is the opening benchmark's goal (bench/e2e/hostile_open.py).
HANG_MS = 15_000


class OpeningAStrangersFile(WorkspaceTestCase):
    def open_and_watch(self, name, text):
        folder = tempfile.mkdtemp(prefix="strange-", dir=self.harness.home)
        path = os.path.join(folder, f"{name}.md")
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        self.app.execute(WATCH_STALLS)
        self.open_file(path)
        self.app.wait_for(DRAWN, 120, f"{name}.md")
        self.app.execute_async(IDLE)
        return path

    def check_input(self, name):
        text, message = INPUTS[name]
        path = self.open_and_watch(name, text)
        if message:
            self.wait_for_text(FRONT_MATTER_NOTICE)
            self.wait_for_text(message)
        self.assertLess(self.app.execute(LONGEST_STALL), HANG_MS,
                        f"the page did not answer for {HANG_MS} ms or more")

        # Closed without an edit, the file holds what it held, apart from the open marker.
        self.assertEqual(self.app.invoke("automation.activate_menu_item", {"id": "app-quit"}), {"ok": None})
        self.harness.wait_for_program_end(60)
        with open(path, encoding="utf-8", newline="") as f:
            after = f.read()
        self.assertEqual(without_open_marker(after), text)


def input_test(name):
    return lambda self: self.check_input(name)


for _name in INPUTS:
    setattr(OpeningAStrangersFile, f"test_{_name}", input_test(_name))


class LinksAndAssets(WorkspaceTestCase):
    def open_board(self, card, extra=None):
        folder = tempfile.mkdtemp(prefix="links-", dir=self.harness.home)
        path = os.path.join(folder, "Novel.md")
        write_file(path, board_with_card(card))
        if extra:
            extra(folder)
        self.open_file(path)
        self.app.wait_for(DRAWN, 60, "Novel.md")
        return path

    def test_a_link_whose_opener_fails_says_why(self):
        self.open_board(f"[The harbour]({LINK})")
        self.app.wait_for("return !!document.querySelector('[data-card-root] a[href]')")
        self.app.click(self.app.find("[data-card-root] a[href]"))
        self.wait_for_text("Could not open link: xdg-open exited with status 3")
        self.harness.wait_for_log(f"Could not open a link of {len(LINK)} bytes: xdg-open exited with status 3")

    def test_a_link_too_long_to_hand_over_is_refused_with_a_reason(self):
        self.open_board("a card")
        reply = self.app.invoke("open_external_url", {"url": "https://example.org/" + "x" * 300_000})
        self.assertIn("error", reply)
        self.assertTrue(reply["error"].startswith("Failed to launch xdg-open"), reply)

    def test_an_asset_outside_its_folder_names_the_reason_without_retry(self):
        def link_out(folder):
            outside = os.path.join(folder, "private.png")
            write_file(outside, "not for the page")
            board = os.path.join(folder, "assets", "doc-novel", "boards", "board-plot")
            os.makedirs(board)
            os.symlink(outside, os.path.join(board, "linked-out.png"))

        self.open_board("![[linked-out.png]] and ![[/etc/secret.png]]", link_out)
        self.wait_for_text("Not shown: the path leads outside the asset folder")
        self.wait_for_text("Not shown: an absolute path is not allowed")
        self.assertFalse(self.app.execute(
            "return [...document.querySelectorAll('[data-asset-state] button')].some((b) => b.innerText === 'Retry')"))


def web_processes(program):
    """Process ids of the web processes the program started."""
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            if int(fields[1]) != program:
                continue
            if os.path.basename(os.readlink(f"/proc/{pid}/exe")).startswith("WebKitWebProcess"):
                found.append(int(pid))
        except OSError:
            continue
    return found


def window_titles(env):
    """The titles of the program's windows on the display."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True).stdout
    return re.findall(r'^\s*0x[0-9a-f]+ "([^"]*)": \("com\.vantrequill\.tessmarch"', tree, re.M)


def log_text(harness):
    with open(harness.log_path, errors="replace") as log:
        return log.read()


class AWindowWhosePageEnds(WorkspaceTestCase):
    """WebKitWebDriver ends its session when a page's process ends, so what follows the kill is seen
    from outside the page: the program's log, its window's title and the file."""

    def end_app(self):
        try:
            self.app.delete()
        except WebDriverError:
            pass
        for pid in self.harness.running_programs():
            os.kill(pid, signal.SIGKILL)
        self.harness.wait_for_program_end()

    def test_comes_back_with_its_document(self):
        folder = tempfile.mkdtemp(prefix="crash-", dir=self.harness.home)
        path = os.path.join(folder, "Novel.md")
        write_file(path, board_with_card("The storm breaks"))
        self.open_file(path)
        self.app.wait_for(DRAWN, 60, "Novel.md")
        self.wait_for_text("The storm breaks")
        # An unsaved change (auto-save is off in this file), then the page's process is killed.
        self.app.execute("""
            document.querySelector('[data-column-root] [data-add-target="bottom"]').click();
            return true;
        """)
        self.app.wait_for("const e = document.activeElement; return !!e && e.tagName === 'TEXTAREA'")
        self.app.type_text("A card that was never saved")
        self.app.press("enter")
        self.app.press("escape")
        self.app.wait_for("return !!document.querySelector('header [role=\"status\"][title=\"Unsaved\"]')")
        held = read_file(path)
        self.assertIn("file_open: true", held)

        [program] = self.harness.running_programs()
        self.assertTrue(web_processes(program), "the window's page runs in a web process")
        before = len(log_text(self.harness))
        # WebKit may keep a spare web process beside the page's, and start one at any moment, so
        # the kill is repeated until the program has seen its page end.
        for _ in range(5):
            for pid in web_processes(program):
                os.kill(pid, signal.SIGKILL)
            try:
                wait_until(lambda: "ended unexpectedly" in log_text(self.harness)[before:], 5, "the page's end seen")
                break
            except RuntimeError:
                continue

        # The backend loads the page again, and the page reads its document again.
        reopened = f"Opening project {path}"
        try:
            wait_until(lambda: reopened in log_text(self.harness)[before:], 60, "the document read again")
        except RuntimeError:
            # What the program said after the kill tells a lost reload from a slow one.
            self.fail("the document was not read again; the log after the kill:\n"
                      + log_text(self.harness)[before:][-4000:]
                      + f"\nprograms: {self.harness.running_programs()}, web processes: {web_processes(program)}")
        after = log_text(self.harness)[before:]
        self.assertLess(after.index("ended unexpectedly"), after.index(reopened))
        wait_until(lambda: "Plot — Novel.md" in window_titles(self.harness.env), 60, "the document shown again")
        self.assertEqual(self.harness.running_programs(), [program], "the backend lives on")
        # Nothing was written in the page's absence: the unsaved card is lost, the file as it was.
        self.assertEqual(read_file(path), held)


if __name__ == "__main__":
    unittest.main()

"""What the writer-level end-to-end tests share: one harness per test module with
scripted dialogs, the program started on its welcome screen, and the few moves a
writer makes everywhere (clicking a labelled button, opening and creating files)."""

import os
import time
import unittest

from harness import ARTIFACTS, Harness, wait_until

# The interface has rendered its window, past the boot's loading text.
SHOWN = """
    const root = document.getElementById('root');
    return !!root && root.childElementCount > 0 && !root.querySelector('.boot-loading');
"""

# Clicks the first visible element matching arguments[0] whose text holds arguments[1].
CLICK_TEXT = """
    const [selector, text] = arguments;
    const found = [...document.querySelectorAll(selector)]
        .find((e) => e.offsetParent !== null && e.textContent.includes(text));
    if (!found) return false;
    found.click();
    return true;
"""

HAS_TEXT = "return document.body.innerText.includes(arguments[0])"


def start_harness():
    """A harness whose dialogs take their answers from a script file (see script_dialogs)."""
    harness = Harness(os.environ["TESSMARCH_BIN"])
    harness.env["TESSMARCH_DIALOG_SCRIPT"] = os.path.join(harness.home, "dialog-script")
    harness.start()
    return harness


def start_exit_recording_harness(binary):
    """A harness whose program takes its dialog answers from a script and records its exit
    status; the program inherits the driver's environment, so both are named before it starts."""
    harness = Harness(binary)
    harness.env["TESSMARCH_DIALOG_SCRIPT"] = os.path.join(harness.home, "dialog-script")
    harness.env["TESSMARCH_EXIT_STATUS_FILE"] = os.path.join(harness.home, "exit-status")
    harness.start()
    return harness


def script_dialogs(harness, *answers):
    """The answers of the dialogs of the program started next, in order: a path, a button
    label or "cancel". The program counts the script's lines from its start, so answers for a
    program already running are added with answer_next_dialogs."""
    harness.dialog_answers = list(answers)
    _write_dialog_script(harness)


def answer_next_dialogs(harness, *answers):
    """Adds the answers of the running program's next dialogs after those it has had."""
    harness.dialog_answers = getattr(harness, "dialog_answers", []) + list(answers)
    _write_dialog_script(harness)


def _write_dialog_script(harness):
    with open(harness.env["TESSMARCH_DIALOG_SCRIPT"], "w") as script:
        script.write("".join(f"{a}\n" for a in harness.dialog_answers))


def open_window_by(app, click, retry_after=None, timeout=60):
    """Runs `click` and answers the handle of the window it opened. With `retry_after`, a click
    that opened nothing by then is made again: one landing while the page was still settling is
    lost, and windows that are one per label cannot open twice."""
    before = set(app.window_handles())
    deadline = time.monotonic() + timeout
    while True:
        click()
        retry_at = deadline if retry_after is None else min(deadline, time.monotonic() + retry_after)
        while time.monotonic() < retry_at:
            fresh = [h for h in app.window_handles() if h not in before]
            if fresh:
                return fresh[0]
            time.sleep(0.05)
        if time.monotonic() >= deadline:
            raise AssertionError("no window opened")


def write_file(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def read_file(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def luminance(css_colour):
    """Relative luminance of an rgb()/rgba() colour."""
    parts = css_colour[css_colour.index("(") + 1:css_colour.index(")")].replace("/", " ").replace(",", " ").split()
    channels = [float(p) / 255 for p in parts[:3]]
    linear = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def artifact(name):
    os.makedirs(ARTIFACTS, exist_ok=True)
    return os.path.join(ARTIFACTS, name)


class ProgramTestCase(unittest.TestCase):
    """Each test starts the program afresh and waits until its window shows; set `harness`
    on the class (in setUpModule) before the tests run."""

    harness = None
    binary = None  # another program to start in place of the harness's one

    def setUp(self):
        self.start_program()
        self.addCleanup(self.end_app)

    def end_app(self):
        self.app.delete()
        self.harness.wait_for_program_end()

    def start_program(self):
        """Starts the program and waits for its window; again after a test ended it."""
        if "TESSMARCH_DIALOG_SCRIPT" in self.harness.env:
            script_dialogs(self.harness)
        if self.binary:
            self.app = self.harness.client.new_session(self.binary, ["--automation"])
        else:
            self.app = self.harness.launch()
        self.app.wait_for(SHOWN)

    def quit_and_wait(self):
        """Quits from the menu, waits for the program to end and answers its exit status (the
        harness must record it: see start_exit_recording_harness)."""
        status = self.harness.env["TESSMARCH_EXIT_STATUS_FILE"]
        if os.path.exists(status):
            os.remove(status)
        self.app.invoke_and_end("automation.activate_menu_item", {"id": "app-quit"})
        self.harness.wait_for_program_end(60)
        wait_until(lambda: os.path.exists(status), 20, "the exit status")
        self.app.delete()
        with open(status) as f:
            return f.read().strip()

    def assertOk(self, reply, expected):
        self.assertEqual(reply, {"ok": expected})

    def assertRefused(self, reply, message):
        self.assertEqual(reply, {"error": message})


class WorkspaceTestCase(ProgramTestCase):
    """The program on its welcome screen, with the writer's moves from there."""

    def restart(self):
        self.end_app()
        script_dialogs(self.harness)
        self.app = self.harness.launch()
        self.app.wait_for(SHOWN)

    def click_text(self, text, selector="button", timeout=20.0):
        self.app.wait_for(CLICK_TEXT, timeout, selector, text)

    def wait_for_text(self, text, timeout=20.0):
        self.app.wait_for(HAS_TEXT, timeout, text)

    def open_file(self, path):
        """Opens `path` from the welcome screen's "Open File", through the open dialog."""
        answer_next_dialogs(self.harness, path)
        self.click_text("Open File")

    def new_file(self, path):
        """Creates a document at `path` from the welcome screen's "New File"."""
        answer_next_dialogs(self.harness, path)
        self.click_text("New File")
        self.wait_for_title(os.path.basename(path))

    def wait_for_title(self, text, timeout=20.0):
        self.app.wait_for("return document.title.includes(arguments[0])", timeout, text)

    def set_theme(self, dark):
        """Clicks "Switch theme" in the header until the window shows the theme asked for."""
        is_dark = "return document.documentElement.classList.contains('dark')"
        for _ in range(3):
            if self.app.execute(is_dark) == dark:
                return
            before = self.app.execute("return document.documentElement.className")
            self.app.click(self.app.find("button[aria-label='Switch theme']"))
            self.app.wait_for("return document.documentElement.className !== arguments[0]", 10, before)
        self.assertEqual(self.app.execute(is_dark), dark, "the theme did not switch")


# Sets an input, text area or select as typing would, through the value setter React listens behind.
SET_FIELD = """
    const [selector, value] = arguments;
    const field = document.querySelector(selector);
    if (!field) return false;
    const proto = field instanceof HTMLSelectElement ? HTMLSelectElement.prototype
        : field instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
    Object.getOwnPropertyDescriptor(proto, 'value').set.call(field, value);
    field.dispatchEvent(new Event(field instanceof HTMLSelectElement ? 'change' : 'input', { bubbles: true }));
    return true;
"""

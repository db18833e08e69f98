"""Starts the display, WebKitWebDriver and the program for the end-to-end tests,
inside the private D-Bus session that e2e/run opens."""

import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time

from webdriver import Client

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ARTIFACTS = os.path.join(ROOT, "e2e", "artifacts")


def wait_until(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise RuntimeError(f"timed out waiting for {what}")
        time.sleep(0.05)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def program_processes(binary, home):
    """Process ids of the program's instances started for this run (their HOME is ours)."""
    found = []
    real = os.path.realpath(binary)
    marker = f"HOME={home}".encode()
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            if os.path.realpath(f"/proc/{pid}/exe") != real:
                continue
            with open(f"/proc/{pid}/environ", "rb") as environ:
                if marker in environ.read().split(b"\0"):
                    found.append(int(pid))
        except OSError:
            continue
    return found


class Harness:
    def __init__(self, binary):
        self.binary = os.path.abspath(binary)
        self.home = tempfile.mkdtemp(prefix="tessmarch-e2e-")
        self.processes = []
        self.env = dict(os.environ)
        for var, sub in (("XDG_DATA_HOME", "data"), ("XDG_STATE_HOME", "state"),
                         ("XDG_CACHE_HOME", "cache"), ("XDG_CONFIG_HOME", "config")):
            self.env[var] = os.path.join(self.home, sub)
            os.makedirs(self.env[var], exist_ok=True)
        self.env["HOME"] = self.home
        self.env.setdefault("GDK_BACKEND", "x11")
        self.env["NO_AT_BRIDGE"] = "1"
        self.client = None
        self.log_path = os.path.join(ARTIFACTS, "webdriver.log")

    def start(self):
        os.makedirs(ARTIFACTS, exist_ok=True)
        read_fd, write_fd = os.pipe()
        # -noreset: a program started just as the last one left must not meet a server resetting.
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1920x1200x24", "-noreset",
                                 "-nolisten", "tcp"], pass_fds=(write_fd,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.processes.append(xvfb)
        with os.fdopen(read_fd) as pipe:
            display = pipe.readline().strip()
        if not display:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = f":{display}"

        port = free_port()
        with open(self.log_path, "w") as log:
            driver = subprocess.Popen(["WebKitWebDriver", f"--port={port}", "--host=127.0.0.1"], env=self.env,
                                      stdout=log, stderr=subprocess.STDOUT)
        self.processes.append(driver)
        self.client = Client(port)
        wait_until(self.client.ready, 20, "WebKitWebDriver")

    def launch(self):
        """A new session: a fresh start of the program with its main window."""
        return self.client.new_session(self.binary, ["--automation"])

    def wait_for_log(self, text, timeout=20):
        """Waits until the program's output (which the driver passes on) holds `text`."""
        def logged():
            with open(self.log_path, errors="replace") as log:
                return text in log.read()
        wait_until(logged, timeout, f"the log line {text!r}")

    def wait_for_program_end(self, timeout=20):
        wait_until(lambda: not self.running_programs(), timeout, "the program to end")

    def running_programs(self):
        return program_processes(self.binary, self.home)

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is not None:
                continue
            try:
                process.terminate()
                process.wait(10)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                process.kill()
        for pid in self.running_programs():
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.home, ignore_errors=True)

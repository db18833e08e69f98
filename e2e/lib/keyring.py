"""A private D-Bus session with a gnome-keyring Secret Service of its own, for the
tests that store keys: the program gets its address, so nothing reaches a keyring
outside the test. The login keyring lives in a temporary folder, unlocked with a
random password."""

import base64
import os
import shutil
import signal
import subprocess
import tempfile
import time


class Keyring:
    def __init__(self):
        self.home = tempfile.mkdtemp(prefix="tessmarch-keyring-")
        self.env = dict(os.environ)
        for var, sub in (("XDG_DATA_HOME", "data"), ("XDG_CONFIG_HOME", "config"), ("XDG_RUNTIME_DIR", "run")):
            self.env[var] = os.path.join(self.home, sub)
            os.makedirs(self.env[var], mode=0o700, exist_ok=True)
        self.env["HOME"] = self.home
        for var in ("DISPLAY", "WAYLAND_DISPLAY"):
            self.env.pop(var, None)
        # The daemon's own notes (fd limits, activations) would only clutter the test output.
        bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--nopidfile", "--print-address=1", "--print-pid=1"],
                             env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True)
        address, pid = bus.stdout.split()[:2]
        self.bus_pid = int(pid)
        self.address = address
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        password = base64.b64encode(os.urandom(18))
        subprocess.run(["gnome-keyring-daemon", "--daemonize", "--unlock", "--components=secrets"], input=password,
                       env=self.env, capture_output=True, check=True)
        deadline = time.monotonic() + 20
        while not self._service_owned():
            if time.monotonic() > deadline:
                raise RuntimeError("the Secret Service did not start")
            time.sleep(0.05)

    def _service_owned(self):
        reply = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                "string:org.freedesktop.secrets"], env=self.env, capture_output=True, text=True)
        return "boolean true" in reply.stdout

    def lookup(self, account):
        """The secret as `secret-tool lookup` shows it to a user ('' when there is none)."""
        reply = subprocess.run(["secret-tool", "lookup", "service", "tessmarch.ai.connection", "account", account],
                               env=self.env, capture_output=True, text=True)
        return reply.stdout

    def stop(self):
        # The keyring daemon leaves with its bus.
        try:
            os.kill(self.bus_pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        shutil.rmtree(self.home, ignore_errors=True)

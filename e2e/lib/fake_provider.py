"""The standalone fake model provider (built as build/tests/fake_provider): it serves
personas by the first path segment and reports what it saw at /_requests."""

import json
import os
import subprocess
import urllib.request


def fake_provider_path():
    binary = os.environ.get("TESSMARCH_BIN", "")
    default = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(binary))), "tests", "fake_provider")
    return os.environ.get("TESSMARCH_FAKE_PROVIDER", default)


class FakeProvider:
    def __init__(self, key=None):
        """With a key, the persona "keyed" answers only requests that bear it."""
        env = dict(os.environ)
        if key is not None:
            env["TESSMARCH_FAKE_PROVIDER_KEY"] = key
        self.process = subprocess.Popen([fake_provider_path()], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
        self.port = int(self.process.stdout.readline())
        # The fake is on loopback; a proxy from the environment must not stand between.
        self.opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))

    def base_url(self, persona):
        return f"http://127.0.0.1:{self.port}/{persona}"

    def requests(self):
        with self.opener.open(f"http://127.0.0.1:{self.port}/_requests", timeout=10) as reply:
            return json.loads(reply.read())

    def stop(self):
        self.process.stdin.close()
        self.process.wait(timeout=10)

"""End-to-end tests of the story map's side file in the real window, with documents and side
files the tests write themselves: an old large map rewritten compactly with its old text kept,
a map of an unknown format left alone, a recovery copy of a refused write surviving a restart,
and the desktop telling which device produced a wheel event of the page."""

import glob
import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import wait_until  # noqa: E402
from story_map_steps import StoryMapSteps  # noqa: E402
from workspace import WorkspaceTestCase, read_file, script_dialogs, start_harness, write_file  # noqa: E402

harness = None


def setUpModule():
    global harness
    harness = start_harness()
    WorkspaceTestCase.harness = harness


def tearDownModule():
    harness.stop()


def signature(text):
    """The map's content signature: two 32-bit FNV-style hashes over UTF-16 code units."""
    h1, h2 = 2166136261, 2654435769
    data = text.encode("utf-16-le")
    for i in range(0, len(data), 2):
        c = data[i] | (data[i + 1] << 8)
        h1 = ((h1 ^ c) * 16777619) & 0xFFFFFFFF
        h2 = ((h2 ^ c) * 2246822507) & 0xFFFFFFFF
    return f"{base36(h1)}-{base36(h2)}"


def base36(n):
    digits = "0123456789abcdefghijklmnopqrstuvwxyz"
    out = ""
    while True:
        n, r = divmod(n, 36)
        out = digits[r] + out
        if n == 0:
            return out


def card_fingerprint(text):
    return signature(json.dumps([text, [], "card"], separators=(",", ":")))


def document_of(boards, columns, cards):
    """Markdown of boards × columns × cards, every card text unique; and the walk of it."""
    lines, walk = [], []
    n = 0
    for b in range(boards):
        lines += [f"# Board {b}", ""]
        board = {"name": f"Board {b}", "columns": []}
        for c in range(columns):
            lines += [f"## Column {c}", ""]
            column = {"name": f"Column {c}", "cards": []}
            for _ in range(cards):
                text = f"Scene {n}"
                n += 1
                lines.append(f"* {text}")
                column["cards"].append(text)
            lines.append("")
            board["columns"].append(column)
        walk.append(board)
    return "\n".join(lines) + "\n", walk


def keyed_side_file(walk, placed):
    """A map as an older program wrote it (formatVersion 1), under ids of an earlier parse;
    `placed` gives card texts their stored position."""
    nodes, identity = {}, {}

    def add(node_id, kind, parent, order, x, y, w, h, fingerprint, children):
        nodes[node_id] = {"kind": kind, "parentId": parent, "x": x, "y": y, "width": w, "height": h,
                          "collapsed": False, **({"hidden": False} if kind == "board" else {})}
        identity[node_id] = {"kind": kind, "parentId": parent, "order": order, "fingerprint": fingerprint,
                             "children": children, "explicit": ""}

    for b, board in enumerate(walk):
        board_id = f"old-b{b}"
        column_sigs = []
        for c, column in enumerate(board["columns"]):
            column_id = f"old-b{b}-k{c}"
            card_sigs = []
            for i, text in enumerate(column["cards"]):
                fp = card_fingerprint(text)
                card_sigs.append(fp)
                x, y = placed.get(text, (40 + (i % 2) * 410, 76 + (i // 2) * 290))
                add(f"{column_id}-c{i}", "card", column_id, i, x, y, 290, 190, fp, "")
            children = signature("|".join(sorted(card_sigs))) if card_sigs else ""
            fp = signature(column["name"])
            column_sigs.append(fp + children)
            add(column_id, "column", board_id, c, 40 + c * 8000, 76, 7600, 8000, fp, children)
        children = signature("|".join(sorted(column_sigs))) if column_sigs else ""
        add(board_id, "board", None, b, 100, 100 + b * 9000, 50000, 8500, signature(board["name"]), children)
    return json.dumps({"formatVersion": 1, "nodes": nodes, "identity": identity, "orderDirty": []})


# Whether the window's database holds a recovery copy for the document path arguments[0].
HAS_RECOVERY = """
    const [path, done] = arguments;
    const open = indexedDB.open('tessmarch-map-recovery', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('maps');
    open.onerror = () => done(null);
    open.onsuccess = () => {
        const db = open.result;
        try {
            const get = db.transaction('maps', 'readonly').objectStore('maps').get('tessmarch.map.recovery:path:' + path);
            get.onsuccess = () => { db.close(); done(get.result ? get.result.content : null); };
            get.onerror = () => { db.close(); done(null); };
        } catch (e) { db.close(); done(null); }
    };
"""


class StoryMapCase(StoryMapSteps, WorkspaceTestCase):
    def setUp(self):
        super().setUp()
        self.folder = tempfile.mkdtemp(prefix="map-", dir=harness.home)
        self.path = os.path.join(self.folder, "Novel.md")
        self.side = self.path + ".tessmarch-map.json"

    def open_document(self, first_card):
        script_dialogs(self.harness, self.path)
        self.click_text("Open File")
        self.wait_for_title(os.path.basename(self.path))
        self.wait_for_text(first_card, timeout=60)

    def show_map(self):
        self.app.wait_for("""
            const b = [...document.querySelectorAll('.board-view-switch button')].find((e) => e.textContent === 'Story Map');
            if (!b) return false;
            if (b.getAttribute('aria-pressed') !== 'true') b.click();
            return !!document.querySelector('.story-map-status');
        """)

    def recovery_copy(self):
        return self.app.execute_async(HAS_RECOVERY, self.path)


class LargeOldMap(StoryMapCase):
    def test_a_large_keyed_map_is_rewritten_compactly_and_its_old_text_kept(self):
        text, walk = document_of(10, 5, 50)
        write_file(self.path, text)
        old = keyed_side_file(walk, {"Scene 1234": (1234.5, 678)})
        write_file(self.side, old)
        self.open_document("Scene 0")

        self.wait_on_disk("the compact map", lambda: json.loads(read_file(self.side))["formatVersion"] == 2)
        kept = glob.glob(self.side + ".recovered-*")
        self.assertEqual(len(kept), 1, kept)
        self.assertEqual(read_file(kept[0]), old)

        compact = json.loads(read_file(self.side))
        self.assertEqual(len(compact["entries"]), 10 + 50 + 2500)
        [entry] = [e for e in compact["entries"] if e[10] == card_fingerprint("Scene 1234")]
        self.assertEqual((entry[3], entry[4]), (1234.5, 678))


class UnknownFormat(StoryMapCase):
    def test_a_map_of_formatVersion_7_stays_byte_for_byte(self):
        text, _ = document_of(1, 2, 3)
        write_file(self.path, text)
        seven = '{"formatVersion":7,"nodes":{"later":{"kind":"lane"}}}\n'
        write_file(self.side, seven)
        self.open_document("Scene 0")
        self.show_map()
        self.wait_for_text("The existing map has an unsupported or damaged format")
        # A document edit moves the map; its save goes to the recovery store and no further.
        self.app.wait_for("""
            const card = [...document.querySelectorAll('.board-view-switch button')].find((e) => e.textContent === 'Board');
            if (card && card.getAttribute('aria-pressed') !== 'true') card.click();
            return !!document.querySelector('[data-add-target="bottom"]');
        """)
        self.app.click(self.app.find('[data-add-target="bottom"]'))
        self.app.type_text("A new scene")
        self.app.press("enter")
        self.app.press("escape")
        self.wait_for_text("A new scene")
        wait_until(lambda: self.recovery_copy() is not None, 30, "the recovery copy of the edit")
        with open(self.side, "rb") as f:
            self.assertEqual(f.read(), seven.encode())
        self.assertEqual(glob.glob(self.side + ".*"), [])


class RefusedWrite(StoryMapCase):
    def test_the_recovery_copy_of_a_refused_write_survives_a_restart(self):
        text, _ = document_of(1, 2, 3)
        write_file(self.path, text)
        self.open_document("Scene 0")
        self.wait_on_disk("the first map", lambda: json.loads(read_file(self.side))["formatVersion"] == 1)
        # Another program replaces the map; this window does not know.
        theirs = '{"formatVersion":1,"nodes":{},"identity":{},"orderDirty":["$root"]}'
        write_file(self.side, theirs)
        self.app.click(self.app.find('[data-add-target="bottom"]'))
        self.app.type_text("A scene added after")
        self.app.press("enter")
        self.app.press("escape")
        self.wait_for_text("A scene added after")
        self.show_map()
        self.wait_for_text("Story Map changed on disk. Reload it before saving.", timeout=30)
        ours = self.recovery_copy()
        self.assertIsNotNone(ours)
        self.assertEqual(read_file(self.side), theirs)

        # Quitting flushes the map once more; the refusal is kept as the recovery copy, not shown.
        self.wait_on_disk("the saved document", lambda: "A scene added after" in read_file(self.path))
        self.assertEqual(self.app.invoke("automation.activate_menu_item", {"id": "app-quit"}), {"ok": None})
        self.harness.wait_for_program_end()
        self.restart()
        self.open_document("Scene 0")
        self.assertEqual(self.recovery_copy(), ours)
        self.show_map()
        self.wait_for_text("An unsaved local layout is available", timeout=30)
        self.app.wait_for("return [...document.querySelectorAll('button')].some((b) => b.textContent === 'Restore local layout')")
        self.assertEqual(read_file(self.side), theirs)


# Records the wall-clock time of every wheel event the page gets, as the map asks with it.
RECORD_WHEELS = """
    window.__e2eWheels = [];
    document.addEventListener('wheel', (e) => window.__e2eWheels.push(performance.timeOrigin + e.timeStamp),
                              {capture: true, passive: true});
    return [window.screenX, window.screenY, window.innerWidth, window.innerHeight];
"""


class WheelSource(StoryMapCase):
    def test_a_wheel_of_the_x_server_is_reported_as_coarse(self):
        x, y, width, height = self.app.execute(RECORD_WHEELS)
        env = dict(harness.env)
        subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "5"],
                       env=env, check=True, timeout=30)
        times = self.app.wait_for("return window.__e2eWheels.length > 0 && window.__e2eWheels", 30)
        self.assertOk(self.app.invoke("map_scroll_source", {"timestampMs": times[0]}), False)
        # Far from any event of this window, nothing matches.
        self.assertOk(self.app.invoke("map_scroll_source", {"timestampMs": times[0] - 60_000}), None)


if __name__ == "__main__":
    unittest.main()

"""End-to-end tests of media put into cards in the real window: an image pasted from the desktop
clipboard with Ctrl+V, files dropped on a card, a board renamed together with its media folder,
and a web image shown from the copy kept beside the document, also once its server is gone."""

import base64
import hashlib
import http.server
import json
import os
import re
import sys
import threading
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from harness import wait_until  # noqa: E402
from webdriver import ELEMENT  # noqa: E402
from workspace import WorkspaceTestCase, artifact, read_file, start_harness, write_file  # noqa: E402
from test_assets import pdf_bytes, png_bytes, write_bytes  # noqa: E402

harness = None

EDITOR = "textarea[data-card-editor]"

CARD_WITH_TEXT = """
    return [...document.querySelectorAll('[data-card-root]')]
        .find((card) => card.innerText.includes(arguments[0])) || null;
"""

# The embedded images of the card holding arguments[0], with the size each was drawn from.
CARD_IMAGES = """
    const card = [...document.querySelectorAll('[data-card-root]')]
        .find((c) => c.innerText.includes(arguments[0]));
    if (!card) return null;
    return [...card.querySelectorAll('img')].map((img) => ({
        alt: img.getAttribute('alt'), src: img.getAttribute('src'),
        loaded: img.complete && img.naturalWidth > 0, width: img.naturalWidth, height: img.naturalHeight}));
"""

# A drop of files made in the page, as a file manager's drop reaches the card.
DROP_FILES = """
    const [card, files] = arguments;
    const transfer = new DataTransfer();
    for (const f of files) {
        const bytes = Uint8Array.from(atob(f.data), (c) => c.charCodeAt(0));
        transfer.items.add(new File([bytes], f.name, {type: f.type}));
    }
    for (const type of ['dragenter', 'dragover', 'drop'])
        card.dispatchEvent(new DragEvent(type, {bubbles: true, cancelable: true, dataTransfer: transfer}));
    return true;
"""

# The enabled button of the dialog arguments[0] whose text is arguments[1].
DIALOG_BUTTON = """
    return [...document.querySelectorAll(`${arguments[0]} button`)]
        .find((b) => !b.disabled && b.textContent.trim() === arguments[1]) || null;
"""

RENAME_QUESTION = "[role='alertdialog'].board-folder-rename-dialog"

STAMP = r"\d{8}-\d{6}-[0-9a-f]{1,4}"


def setUpModule():
    global harness
    harness = start_harness()
    MediaTestCase.harness = harness


def tearDownModule():
    harness.stop()


def board_folder(document, board):
    stem = os.path.splitext(os.path.basename(document))[0].lower()
    return os.path.join(os.path.dirname(document), "assets", f"doc-{stem}", "boards", f"board-{board}")


class MediaTestCase(WorkspaceTestCase):
    def story_path(self):
        return os.path.join(harness.home, "media", self.id().rsplit(".", 1)[-1], "Story.md")

    def open_story(self, body, front_matter="auto_save: false\n"):
        name = self.id().rsplit(".", 1)[-1]
        self.path = self.story_path()
        write_file(self.path, f"---\n{front_matter}---\n{body}")
        self.show_story()
        self.addCleanup(lambda: self.app.screenshot(artifact(f"media-{name}-end.png")))

    def show_story(self):
        self.open_file(self.path)
        self.wait_for_title("Story.md")
        self.app.wait_for("return !!document.querySelector('[data-card-root]')")

    def reopen(self):
        """Goes back to the start screen, which lets the document go, then starts the program
        afresh and opens the document again."""
        self.app.click(self.app.wait_for_element("button[aria-label='Return to start screen']"))
        wait_until(lambda: "file_open: true" not in read_file(self.path), 20, "the document to be let go")
        self.restart()
        self.show_story()

    def press(self, dialog, label):
        """Clicks, with the pointer, the dialog's button once it is there and enabled."""
        self.app.click(self.app.wait_for(DIALOG_BUTTON, 20, dialog, label)[ELEMENT])

    def card(self, text):
        return next(iter(self.app.wait_for(CARD_WITH_TEXT, 20, text).values()))

    def pointer(self, element, clicks):
        r = self.app.settled_rect(element)
        x, y = int(r["x"] + r["width"] / 2), int(r["y"] + min(r["height"] / 2, 12))
        actions = [{"type": "pointerMove", "duration": 0, "origin": "viewport", "x": x, "y": y}]
        for _ in range(clicks):
            actions += [{"type": "pointerDown", "button": 0}, {"type": "pause", "duration": 40},
                        {"type": "pointerUp", "button": 0}, {"type": "pause", "duration": 40}]
        self.app.perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                          "actions": actions})

    def edit(self, text):
        card = self.card(text)
        self.pointer(card, 1)
        self.app.wait_for("return document.activeElement === arguments[0]", 10, {ELEMENT: card})
        self.pointer(card, 2)
        self.app.wait_for(f"return document.activeElement && document.activeElement.matches('{EDITOR}')")

    def wait_images(self, text, count):
        """The card's images once `count` of them have loaded."""
        return self.app.wait_for(
            f"const i = (() => {{ {CARD_IMAGES} }})(); return !!i && i.filter((x) => x.loaded).length >= {count} && i;",
            30, text)

    def save(self):
        before = read_file(self.path)
        self.assertOk(self.app.invoke("window.set_focus"), None)
        self.assertOk(self.app.invoke("automation.activate_menu_item", {"id": "app-save"}), None)
        wait_until(lambda: read_file(self.path) != before, 20, "the save to reach the file")
        return read_file(self.path)


class PasteAndDrop(MediaTestCase):
    def test_an_image_on_the_desktop_clipboard_is_pasted_into_a_card_as_a_jpeg(self):
        self.open_story("# Act One\n## Scenes\n* Harbour\n")
        # 12x8 pixels of opaque orange, put on the clipboard as another program would.
        rgba = bytes([240, 120, 20, 255]) * (12 * 8)
        self.assertOk(self.app.invoke("clipboard.write_image",
                                      {"rgba": base64.b64encode(rgba).decode(), "width": 12, "height": 8}), None)
        self.edit("Harbour")
        # On a line of its own, below the scene's name.
        self.app.press("ctrl+end")
        self.app.press("shift+enter")
        self.app.press("ctrl+v")
        value = self.app.wait_for(f"const f = document.querySelector('{EDITOR}'); return f && /paste-/.test(f.value) && f.value;")
        name = re.search(r"paste-" + STAMP + r"\.jpg", value)
        self.assertIsNotNone(name, f"the editor holds a reference to the pasted file: {value!r}")
        name = name.group(0)
        self.app.press("enter")
        self.app.wait_for(f"return !document.querySelector('{EDITOR}')")

        images = self.wait_images("Harbour", 1)
        self.assertEqual([(i["width"], i["height"]) for i in images if i["loaded"]], [(12, 8)],
                         f"the card shows the pasted image: {images}")
        path = os.path.join(board_folder(self.path, "act-one"), name)
        with open(path, "rb") as f:
            self.assertEqual(f.read(3), b"\xff\xd8\xff", "the pasted file is a JPEG")
        self.assertIn(name, self.save())
        self.app.screenshot(artifact("media-pasted-image.png"))

    def test_files_dropped_on_a_card_are_named_for_what_they_are_and_shown(self):
        self.open_story("# Act One\n## Scenes\n* Harbour\n", front_matter="auto_save: false\ncard_view_options:\n  pdf_display: embed\n")
        files = [
            {"name": "city map.png", "type": "image/png", "data": png_bytes(30, 20, (20, 90, 200))},
            {"name": "notes.pdf", "type": "application/pdf", "data": pdf_bytes()},
            {"name": "Über Café?.PNG", "type": "image/png", "data": png_bytes(16, 10, (200, 30, 30))},
        ]
        page_files = [{**f, "data": base64.b64encode(f["data"]).decode()} for f in files]
        self.app.execute(DROP_FILES, {ELEMENT: self.card("Harbour")}, page_files)

        images = self.wait_images("Harbour", 2)
        loaded = sorted((i["alt"], i["width"], i["height"]) for i in images if i["loaded"])
        self.assertEqual(len(loaded), 2, f"both dropped images show: {images}")
        self.assertRegex(loaded[0][0], rf"^Uber-Cafe-{STAMP}\.png$")
        self.assertEqual(loaded[0][1:], (16, 10))
        self.assertRegex(loaded[1][0], rf"^city-map-{STAMP}\.png$")
        self.assertEqual(loaded[1][1:], (30, 20))
        self.app.wait_for("return !!document.querySelector('.kanban-pdf-embed')", 30)

        folder = board_folder(self.path, "act-one")
        written = sorted(os.listdir(folder))
        self.assertEqual(len(written), 3, written)
        pdf = next(n for n in written if n.endswith(".pdf"))
        self.assertRegex(pdf, rf"^notes-{STAMP}\.pdf$")
        with open(os.path.join(folder, pdf), "rb") as f:
            self.assertEqual(f.read(), files[1]["data"], "the dropped PDF is stored byte for byte")
        saved = self.save()
        for name in written:
            self.assertIn(f"![[{name}]]", saved)
        self.app.screenshot(artifact("media-dropped-files.png"))


class BoardFolderRename(MediaTestCase):
    def test_a_board_renamed_with_its_folder_shows_its_images_after_reopening(self):
        write_bytes(os.path.join(board_folder(self.story_path(), "act-one"), "city.png"), png_bytes(24, 18, (30, 160, 60)))
        self.open_story("# Act One\n## Scenes\n* City ![[city.png]]\n\n# Other\n## B\n* See ![[./boards/board-act-one/city.png]]\n")
        self.wait_images("City", 1)

        title = self.app.wait_for_element("[data-board-title]")
        self.pointer(title, 1)
        self.app.wait_for("return document.activeElement?.tagName === 'INPUT'", 10)
        self.app.press("ctrl+a")
        self.app.type_text("Finale")
        self.app.press("enter")
        dialog = RENAME_QUESTION
        self.app.wait_for_element(dialog)
        self.assertEqual(self.app.execute(f"return document.querySelector(\"{dialog} [data-folder='new']\").textContent"),
                         "board-finale")
        self.app.screenshot(artifact("media-rename-question.png"))
        self.press(dialog, "Rename folder")
        self.app.wait_for(f"return !document.querySelector(\"{dialog}\")")

        # Saved at once, so the file never names a folder that is gone.
        wait_until(lambda: "# Finale" in read_file(self.path), 20, "the renamed board to be saved")
        saved = read_file(self.path)
        self.assertIn("![[./boards/board-finale/city.png]]", saved)
        self.assertTrue(os.path.isfile(os.path.join(board_folder(self.path, "finale"), "city.png")))
        self.assertFalse(os.path.exists(board_folder(self.path, "act-one")))
        self.wait_images("City", 1)

        self.reopen()
        self.wait_images("City", 1)
        self.app.execute("document.querySelector('[data-board-panel] [data-board-index=\"1\"]')?.click()")
        self.wait_images("See", 1)


class ImageServer:
    """A loopback web server of one PNG, counting its requests."""

    def __init__(self, body):
        self.requests = 0
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                outer.requests += 1
                self.send_response(200)
                self.send_header("Content-Type", "image/png")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/pictures/lighthouse.png"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


class RemoteImages(MediaTestCase):
    def test_a_web_image_shows_from_its_kept_copy_also_after_the_server_stops(self):
        server = ImageServer(png_bytes(20, 14, (250, 200, 0)))
        self.addCleanup(server.stop)
        self.open_story(f"# Act One\n## Scenes\n* Lighthouse ![]({server.url})\n")
        shown = self.app.wait_for(
            f"const i = (() => {{ {CARD_IMAGES} }})(); "
            "return !!i && i.find((x) => x.loaded && x.src.startsWith('asset:'));", 30, "Lighthouse")
        self.assertEqual((shown["width"], shown["height"]), (20, 14))

        cache = os.path.join(board_folder(self.path, "act-one"), "remote-images")
        copy = "remote-" + hashlib.sha256(server.url.encode()).hexdigest()[:16] + ".png"
        self.assertTrue(os.path.isfile(os.path.join(cache, copy)), os.listdir(cache))
        with open(os.path.join(cache, "manifest.json")) as f:
            self.assertEqual(json.load(f)[server.url]["filename"], copy)

        server.stop()
        requests = server.requests
        self.reopen()
        shown = self.app.wait_for(
            f"const i = (() => {{ {CARD_IMAGES} }})(); "
            "return !!i && i.find((x) => x.loaded && x.src.startsWith('asset:'));", 30, "Lighthouse")
        self.assertIn(copy, shown["src"])
        self.assertEqual(server.requests, requests, "the kept copy is shown without asking the web")
        self.app.screenshot(artifact("media-remote-image.png"))


if __name__ == "__main__":
    unittest.main()

"""End-to-end tests of card media from the document's asset folder: images and PDFs served
to the real window through the `asset` scheme, with byte ranges, refusals and the
placeholders a writer sees when a file is not there, and the full-window image view with its
menu."""

import os
import struct
import sys
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import workspace  # noqa: E402
from workspace import WorkspaceTestCase, artifact, write_file  # noqa: E402

harness = None

def setUpModule():
    global harness
    harness = workspace.start_harness()
    AssetTestCase.harness = harness


def tearDownModule():
    harness.stop()


def png_bytes(width, height, rgb):
    """A PNG of one colour, made with zlib and struct."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    row = b"\x00" + bytes(rgb) * width
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * height))
            + chunk(b"IEND", b""))


def pdf_bytes():
    """A one-page PDF whose page is a filled blue rectangle on white, with a correct xref table."""
    content = b"0 0 1 rg 20 20 160 100 re f"
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 140] /Contents 4 0 R /Resources << >> >>",
        b"<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content),
    ]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (number, body)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


def write_bytes(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def asset_url(path):
    from urllib.parse import quote
    return "asset://localhost/" + quote(path, safe="")


# A fetch from the page; the status, the headers it may read and the body's length.
PAGE_FETCH = """
    const [url, init, done] = [arguments[0], arguments[1], arguments[arguments.length - 1]];
    fetch(url, init).then(async (r) => {
        const body = new Uint8Array(await r.arrayBuffer());
        const headers = {};
        r.headers.forEach((v, k) => { headers[k] = v; });
        done({status: r.status, headers, length: body.length, first: Array.from(body.slice(0, 8))});
    }, (e) => done({error: String(e)}));
"""


# Notes the page's own ranged fetches: the range asked for and the reply's status and content range.
RECORD_RANGED_FETCHES = """
    window.__rangedFetches = [];
    const pageFetch = window.fetch;
    window.fetch = (input, init) => pageFetch(input, init).then((r) => {
        const range = init && init.headers && init.headers.Range;
        if (range) window.__rangedFetches.push({url: String(input), range, status: r.status,
                                                 contentRange: r.headers.get('content-range')});
        return r;
    });
    return true;
"""


class AssetTestCase(WorkspaceTestCase):
    def fetch(self, url, init=None):
        return self.app.execute_async(PAGE_FETCH, url, init or {})


# A canvas that pdf.js drew: the first-page preview with some blue pixels on white.
PDF_PREVIEW_DRAWN = """
    const embed = document.querySelector('.kanban-pdf-embed[data-pdf-preview="shown"]');
    const canvas = embed && embed.querySelector('canvas');
    if (!canvas || canvas.width === 0) return false;
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let blue = 0, white = 0;
    for (let i = 0; i < pixels.length; i += 4) {
        if (pixels[i + 2] > 200 && pixels[i] < 60) blue++;
        if (pixels[i] > 240 && pixels[i + 1] > 240 && pixels[i + 2] > 240) white++;
    }
    return {blue, white, width: canvas.width, height: canvas.height};
"""


class Story:
    """A document with its asset folder laid out as the program expects it."""

    def __init__(self, folder, name, board="Act One"):
        self.folder = os.path.join(harness.home, folder)
        self.document = os.path.join(self.folder, name)
        stem = os.path.splitext(name)[0].lower()
        self.board = os.path.join(self.folder, "assets", f"doc-{stem}", "boards", "board-" + board.lower().replace(" ", "-"))

    def asset(self, name, data):
        path = os.path.join(self.board, name)
        write_bytes(path, data)
        return path

    def write(self, body, front_matter=""):
        write_file(self.document, (f"---\n{front_matter}---\n" if front_matter else "") + body)


class CardMedia(AssetTestCase):
    def test_a_card_shows_its_image_and_pdf_and_says_when_a_file_is_missing(self):
        story = Story("novel", "Novel.md")
        story.asset("city.png", png_bytes(40, 30, (200, 30, 30)))
        story.asset("notes.pdf", pdf_bytes())
        story.write("# Act One\n## Scenes\n* The city ![[city.png]]\n* Notes ![[notes.pdf]]\n* Gone ![[gone.png]]\n",
                    front_matter="card_view_options:\n  pdf_display: embed\n")
        self.app.execute(RECORD_RANGED_FETCHES)
        self.open_file(story.document)
        self.wait_for_text("The city")

        size = self.app.wait_for("""
            const img = document.querySelector('img.kanban-embed-image[alt="city.png"]');
            return !!img && img.complete && img.naturalWidth > 0 && [img.naturalWidth, img.naturalHeight];
        """)
        self.assertEqual(size, [40, 30], "the card's image is the file of its board's asset folder")

        drawn = self.app.wait_for(PDF_PREVIEW_DRAWN, 30)
        self.assertGreater(drawn["blue"], 1000, f"the PDF's first page is drawn: {drawn}")
        self.assertGreater(drawn["white"], 1000, f"the page's white is drawn around its rectangle: {drawn}")
        # The page is drawn again at the card's width once the column has settled.
        rects = """
            const canvas = document.querySelector('.kanban-pdf-embed canvas');
            const card = canvas.closest('[data-card-content]');
            return [canvas.getBoundingClientRect(), card.getBoundingClientRect()].map((r) => [r.left, r.right]);
        """
        fits = "const [c, k] = (function () {" + rects + "})();" \
               "return c[1] - c[0] > 100 && c[0] >= k[0] - 1 && c[1] <= k[1] + 1;"
        try:
            self.app.wait_for(fits, 10)
        except AssertionError:
            canvas, card = self.app.execute(rects)
            self.fail(f"the preview {canvas} is not shown within its card {card} at a readable width")
        pdf_size = os.path.getsize(os.path.join(story.board, "notes.pdf"))
        ranges = self.app.execute("return window.__rangedFetches")
        self.assertTrue(ranges, "the preview reads the PDF in byte ranges")
        for fetched in ranges:
            self.assertIn("notes.pdf", fetched["url"])
            self.assertEqual(fetched["status"], 206, f"every range is answered in part: {fetched}")
            self.assertRegex(fetched["contentRange"], rf"^bytes \d+-\d+/{pdf_size}$")

        missing = self.app.wait_for("""
            const p = document.querySelector('[data-asset-state="missing"]');
            return !!p && p.textContent;
        """)
        self.assertEqual(missing, "gone.pngFile not found", "a missing image shows its name and why it is not shown")
        self.app.screenshot(artifact("assets.png"))


    def test_the_lightbox_and_its_menu_are_used_by_keyboard_and_escape_closes_both(self):
        story = Story("lightbox", "Lightbox.md")
        story.asset("city.png", png_bytes(40, 30, (200, 30, 30)))
        story.write("# Act One\n## Scenes\n* The city ![[city.png]]\n")
        self.open_file(story.document)
        image = "img.kanban-embed-image[alt='city.png']"
        self.app.wait_for(f"const i = document.querySelector(\"{image}\"); return !!i && i.complete && i.naturalWidth > 0")
        self.app.click(self.app.find(image))
        lightbox = "[role='dialog'][aria-label='Image']"
        self.app.wait_for_element(lightbox)
        self.app.wait_for(f"return !!document.activeElement?.closest(\"{lightbox}\")")
        # The context menu opens where the image was pressed, on its first entry.
        self.app.execute(f"""
            const img = document.querySelector("{lightbox} img");
            const r = img.getBoundingClientRect();
            img.dispatchEvent(new MouseEvent('contextmenu', {{bubbles: true, cancelable: true, button: 2,
                clientX: r.left + r.width / 2, clientY: r.top + r.height / 2}}));
        """)
        focused = "return document.activeElement?.closest('[role=\"menu\"]') ? document.activeElement.textContent : null"
        self.assertEqual(self.app.wait_for(focused), "Open in Files")
        self.app.press("down")
        self.app.wait_for(f"{focused.replace('return ', 'return (')}) === 'Copy image'")
        # Copying keeps the menu open while its entry tells how it went.
        self.app.press("enter")
        self.app.wait_for("return ['Copied', 'Could not copy'].includes(document.querySelector('[role=\"menu\"] [role=\"menuitem\"]:last-child')?.textContent)")
        self.app.press("escape")
        self.app.wait_for(f"return !document.querySelector(\"{lightbox}\") && !document.querySelector('[role=\"menu\"]')")


class PageRequests(AssetTestCase):
    """What the page's own requests get, as pdf.js and media elements make them."""

    def setUp(self):
        super().setUp()
        self.story = Story("requests", "Requests.md")
        self.pdf = self.story.asset("long.pdf", pdf_bytes() + b"%" * 5000)
        self.story.write("# Act One\n## Scenes\n* Notes ![[long.pdf]]\n")
        self.open_file(self.story.document)
        self.wait_for_text("Notes")

    def test_head_tells_the_size_and_a_range_gets_just_its_bytes(self):
        size = os.path.getsize(self.pdf)
        head = self.fetch(asset_url(self.pdf), {"method": "HEAD"})
        self.assertEqual(head["status"], 200)
        self.assertEqual(head["headers"].get("content-length"), str(size), f"HEAD names the file's size: {head}")
        self.assertEqual(head["headers"].get("accept-ranges"), "bytes")
        self.assertEqual(head["headers"].get("content-type"), "application/pdf")
        self.assertEqual(head["length"], 0)

        # As pdf.js asks: one range, its end inclusive.
        ranged = self.fetch(asset_url(self.pdf) + "?v=1-2", {"headers": {"Range": "bytes=1024-2047"}})
        self.assertEqual(ranged["status"], 206, f"a ranged request is answered in part: {ranged}")
        self.assertEqual(ranged["headers"].get("content-range"), f"bytes 1024-2047/{size}")
        self.assertEqual(ranged["length"], 1024)

        tail = self.fetch(asset_url(self.pdf), {"headers": {"Range": "bytes=-5"}})
        self.assertEqual((tail["status"], tail["headers"].get("content-range"), tail["first"]),
                         (206, f"bytes {size - 5}-{size - 1}/{size}", list(b"%" * 5)))

        beyond = self.fetch(asset_url(self.pdf), {"headers": {"Range": f"bytes={size}-"}})
        self.assertEqual((beyond["status"], beyond["headers"].get("content-range")), (416, f"bytes */{size}"))

    def test_files_outside_the_documents_asset_folder_are_refused(self):
        private = os.path.join(self.story.folder, "private-notes.txt")
        write_file(private, "not for the page")
        other = os.path.join(self.story.folder, "assets", "doc-other", "cover.png")
        write_bytes(other, png_bytes(4, 4, (0, 0, 0)))
        for path in (private, other, "/etc/hostname"):
            reply = self.fetch(asset_url(path))
            self.assertEqual(reply["status"], 403, f"{path} is outside what the window may read: {reply}")
            self.assertEqual(reply["length"], 0)
        climbing = self.fetch(asset_url(os.path.join(self.story.board, "..", "..", "..", "..", "private-notes.txt")))
        self.assertEqual(climbing["status"], 403, "a path that climbs out is refused even when it lands on a file")


if __name__ == "__main__":
    unittest.main()


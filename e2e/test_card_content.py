"""End-to-end tests of card content in the real window: a hand-written document whose cards
hold Markdown, mathematics, Mermaid diagrams, a plot, an image that is not there and hostile
markup, opened from the welcome screen's "Open File" and checked in the rendered page."""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import workspace  # noqa: E402
from workspace import CLICK_TEXT, SHOWN, artifact, write_file  # noqa: E402

harness = None
app = None

# Diagrams and plots are drawn on the board itself, not only as chips.
DOCUMENT = """---
card_view_options:
  mermaid_display: embed
  plot_display: embed
boards:
  Drafts:
    archive_column: Archive
---

# Drafts

## Prose

* ## Opening
  She said **no** and *left* the ~~old~~ house.

  - first beat
  - second beat

  | who | where |
  |---|---|
  | Ada | harbour |

  See [the map](https://example.org/map).
* Cover

  ![[missing-cover.png]]

## Formulas

* Energy $E = mc^2$ inline.

  $$
  \\int_0^1 x^2 \\, dx = \\frac{1}{3}
  $$
* ```plot
  view:
    x: [-6, 6]
    y: [-2, 2]
  plots:
    - y = sin(x)
    - y: cos(x)
      color: red
  ```

## Diagrams

* ```mermaid
  graph TD
    Harbour --> Lighthouse
  ```
* ```mermaid
  graph TD
    Quay -->
  ```

## Hostile

* Before <script>window.__pwned = 'md-script'</script> after

  <img src="x" onerror="window.__pwned = 'md-img'">

  [click me](javascript:window.__pwned='md-link')
* INT. HARBOUR - NIGHT ::fnt

  <script>window.__pwned = 'fnt-script'</script>
  <img src="x" onerror="window.__pwned = 'fnt-img'">
  <a href="javascript:window.__pwned='fnt-link'">click</a>

  ADA
  Hello there.

## Archive
"""

# Installed on the welcome screen, before the document reaches the page: records every script
# element, event-handler attribute and javascript: URL that ever appears, however briefly.
WATCH_PAGE = """
    const seen = window.__e2eSeen = [];
    const URL_ATTRIBUTES = ['href', 'src', 'xlink:href', 'action', 'formaction', 'srcdoc', 'data'];
    const scriptUrl = (value) => /^javascript:/i.test(String(value).replace(/[\\s\\u0000-\\u001f]/g, ''));
    // A handler set and removed again before the record is read still counts.
    const checkAttribute = (element, name, oldValue = null) => {
        const value = element.getAttribute(name) ?? oldValue;
        if (value === null) return;
        if (/^on/i.test(name)) seen.push(`${element.tagName} ${name}=${value}`);
        else if (URL_ATTRIBUTES.includes(name.toLowerCase()) && scriptUrl(value)) seen.push(`${element.tagName} ${name}=${value}`);
    };
    const check = (node) => {
        if (node.nodeType !== 1) return;
        for (const element of [node, ...node.querySelectorAll('*')]) {
            if (element.tagName.toLowerCase() === 'script') seen.push(element.outerHTML.slice(0, 200));
            for (const attribute of element.attributes) checkAttribute(element, attribute.name);
        }
    };
    new MutationObserver((records) => {
        for (const record of records) {
            if (record.type === 'attributes') checkAttribute(record.target, record.attributeName, record.oldValue);
            else record.addedNodes.forEach(check);
        }
    }).observe(document, { subtree: true, childList: true, attributes: true, attributeOldValue: true });
    return true;
"""

# What the page holds now: scripts other than the interface's own bundle, event-handler
# attributes and javascript: URLs, anywhere in the document.
PAGE_FINDINGS = """
    const found = [];
    for (const script of document.querySelectorAll('script')) {
        const own = script.type === 'module' && /^\\/assets\\/[\\w.-]+\\.js$/.test(script.getAttribute('src') || '')
            && script.textContent === '';
        if (!own) found.push(script.outerHTML.slice(0, 200));
    }
    for (const element of document.querySelectorAll('*')) {
        for (const attribute of element.attributes) {
            const value = attribute.value.replace(/[\\s\\u0000-\\u001f]/g, '');
            if (/^on/i.test(attribute.name) || /^javascript:/i.test(value)) {
                found.push(`${element.tagName} ${attribute.name}=${attribute.value}`);
            }
        }
    }
    return found;
"""

# The rendered content of the card whose text holds arguments[0].
CARD_CONTENT = """
    return [...document.querySelectorAll('[data-card-content]')]
        .find((e) => e.textContent.includes(arguments[0])) || null;
"""

EVERYTHING_DRAWN = """
    return !!document.querySelector('.kanban-mermaid-svg svg')
        && !!document.querySelector('.kanban-mermaid .kanban-embed-error')
        && !!document.querySelector('.kanban-plot svg')
        && !!document.querySelector('.katex-display')
        && getComputedStyle(document.querySelector('.katex-mathml')).position === 'absolute'
        && !!document.querySelector('[data-asset-state]')
        && !!document.querySelector('.kanban-fountain');
"""


def setUpModule():
    global harness, app
    harness = workspace.start_harness()
    path = os.path.join(harness.home, "novel", "story.md")
    write_file(path, DOCUMENT)
    workspace.script_dialogs(harness)
    app = harness.launch()
    try:
        app.wait_for(SHOWN)
        app.execute(WATCH_PAGE)
        workspace.script_dialogs(harness, path)
        app.wait_for(CLICK_TEXT, 20, "button", "Open File")
        app.wait_for("return document.title.includes('story.md')", 20)
        app.wait_for(EVERYTHING_DRAWN, 60)
    except BaseException:
        tearDownModule()
        raise


def tearDownModule():
    if app is not None:
        app.delete()
        harness.wait_for_program_end()
    harness.stop()


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    return struct.unpack(">II", data[16:24])


class CardTestCase(unittest.TestCase):
    def card(self, text):
        """What a script sees of the rendered card holding `text`."""
        found = app.execute(f"""
            const card = (() => {{ {CARD_CONTENT} }})();
            if (!card) return null;
            const texts = (css) => [...card.querySelectorAll(css)].map((e) => e.textContent.trim());
            return {{
                html: card.innerHTML,
                syntax: card.dataset.syntax,
                strong: texts('strong'), em: texts('em'), del: texts('del'),
                items: texts('ul > li'), cells: texts('th, td'),
                links: [...card.querySelectorAll('a')].map((a) => [a.textContent, a.getAttribute('href')]),
                removedLinks: texts('.kanban-md-link-removed'),
            }};
        """, text)
        self.assertIsNotNone(found, f"no rendered card holds {text!r}")
        return found


class MarkdownCards(CardTestCase):
    def test_emphasis_lists_tables_and_links_are_rendered(self):
        card = self.card("She said")
        self.assertEqual(card["syntax"], "markdown")
        self.assertEqual(card["strong"], ["no"])
        self.assertEqual(card["em"], ["left"])
        self.assertEqual(card["del"], ["old"], "double tildes strike through")
        self.assertEqual(card["items"], ["first beat", "second beat"])
        self.assertEqual(card["cells"], ["who", "where", "Ada", "harbour"])
        self.assertEqual(card["links"], [["the map", "https://example.org/map"]])
        heading = app.execute("""
            const h = (() => { %s })().querySelector('[data-md-level="2"]');
            return h && [h.tagName, h.textContent];
        """ % CARD_CONTENT, "She said")
        self.assertEqual(heading, ["H4", "Opening"], "a level-2 heading shows one step smaller")

    def test_mathematics_is_typeset_inline_and_as_a_display(self):
        math = app.execute("""
            const card = (() => { %s })();
            const tex = (e) => e && e.querySelector('annotation[encoding="application/x-tex"]').textContent.trim();
            const inline = [...card.querySelectorAll('.katex')].find((e) => !e.closest('.katex-display'));
            const display = card.querySelector('.katex-display .katex');
            // KaTeX's style sheet hides its MathML copy; without the sheet both copies show.
            const mathml = card.querySelector('.katex-mathml');
            return { inline: tex(inline), display: tex(display), styled: getComputedStyle(mathml).position };
        """ % CARD_CONTENT, "Energy")
        self.assertEqual(math["inline"], "E = mc^2")
        self.assertEqual(math["display"], "\\int_0^1 x^2 \\, dx = \\frac{1}{3}")
        self.assertEqual(math["styled"], "absolute", "the KaTeX style sheet is applied")


class DiagramsAndPlots(CardTestCase):
    def test_a_mermaid_diagram_is_drawn_with_its_nodes(self):
        drawn = app.execute("""
            const svg = document.querySelector('.kanban-mermaid-svg svg');
            return { nodes: [...svg.querySelectorAll('g.node')].map((n) => n.textContent.trim()),
                     width: svg.getBoundingClientRect().width };
        """)
        self.assertEqual(sorted(drawn["nodes"]), ["Harbour", "Lighthouse"])
        self.assertGreater(drawn["width"], 0)

    def test_a_diagram_that_does_not_parse_shows_its_error_in_its_card_only(self):
        error = app.execute("""
            const e = document.querySelector('.kanban-mermaid .kanban-embed-error');
            return { text: e.textContent, colour: getComputedStyle(e).color };
        """)
        self.assertIn("Parse error", error["text"])
        self.assertEqual(error["colour"], "rgb(198, 40, 40)", "a render error is shown in red")
        # Mermaid's own error picture must not be left in the page, below the board.
        self.assertEqual(app.execute("""
            return [...document.querySelectorAll('[id^="dkanban-mermaid"], svg[aria-roledescription="error"]')]
                .map((e) => e.id);
        """), [])
        self.assertLessEqual(app.execute("return document.scrollingElement.scrollHeight"), 820,
                             "the page itself does not grow below the window")

    def test_a_plot_is_drawn_with_both_curves(self):
        plot = app.execute("""
            const svg = document.querySelector('.kanban-plot svg');
            const curves = [...svg.querySelectorAll('path[d]')].map((p) => p.getAttribute('d'))
                .filter((d) => d.length > 200);
            return { curves: curves.length, width: svg.getBoundingClientRect().width,
                     errors: document.querySelectorAll('.kanban-plot .kanban-embed-error').length };
        """)
        self.assertGreaterEqual(plot["curves"], 2, "the sine and the cosine are drawn as sampled curves")
        self.assertGreater(plot["width"], 0)
        self.assertEqual(plot["errors"], 0)


class MissingImage(CardTestCase):
    def test_an_image_that_is_not_there_shows_its_state_not_an_error(self):
        card = self.card("Cover")
        state = app.execute("""
            const card = (() => { %s })();
            const holder = card.querySelector('[data-asset-state]');
            return { state: holder.dataset.assetState, text: holder.textContent, images: card.querySelectorAll('img').length };
        """ % CARD_CONTENT, "Cover")
        self.assertIn(state["state"], ("unavailable", "preparing", "missing"))
        self.assertIn("missing-cover.png", state["text"])
        self.assertEqual(state["images"], 0, "no broken image is put on the card")
        self.assertIn("Cover", card["html"])
        self.assertEqual(app.url(), "tessmarch://localhost/index.html", "the window still shows the interface")
        self.assertTrue(app.execute("return document.body.innerText.includes('Drafts')"))


class BoardScreenshot(CardTestCase):
    def test_the_rendered_board_is_kept_as_a_picture(self):
        data = app.screenshot(artifact("card-content.png"))
        self.assertEqual(png_size(data), (1280, 820))


class HostileCards(CardTestCase):
    def test_markdown_markup_is_dropped_and_the_script_link_is_only_text(self):
        card = self.card("click me")
        self.assertEqual(card["syntax"], "markdown")
        self.assertEqual(card["links"], [], "a javascript: link keeps no target")
        self.assertEqual(card["removedLinks"], ["click me"])
        self.assertNotIn("<img", card["html"])

    def test_a_screenplay_card_shows_the_markup_as_text(self):
        card = self.card("INT. HARBOUR - NIGHT")
        self.assertEqual(card["syntax"], "fountain")
        self.assertIn("kanban-fountain", card["html"])
        self.assertEqual(card["links"], [])
        text = app.execute("return (() => { %s })().textContent" % CARD_CONTENT, "INT. HARBOUR - NIGHT")
        self.assertIn("<script>", text, "what the writer typed is shown, not run")
        self.assertIn("Hello there.", text)

    def test_the_page_holds_no_script_handler_or_script_url_from_the_document(self):
        self.assertEqual(app.execute(PAGE_FINDINGS), [])
        self.assertIsNone(app.execute("return window.__pwned === undefined ? null : window.__pwned"))
        seen = app.execute("return window.__e2eSeen || null")
        self.assertIsNotNone(seen, "the page watch survived opening the document")
        self.assertEqual(seen, [], "nothing of the kind appeared even for a moment")

    def test_clicking_the_removed_link_runs_nothing(self):
        link = app.wait_for_element(".kanban-md-link-removed")
        app.click(link)
        self.assertEqual(app.url(), "tessmarch://localhost/index.html")
        self.assertIsNone(app.execute("return window.__pwned === undefined ? null : window.__pwned"),
                          "no script from the document ran")


if __name__ == "__main__":
    unittest.main()

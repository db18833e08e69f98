"""End-to-end tests of layout in the real window: a narrow column's header keeps the start of its
name readable and every tool within reach (those that do not fit behind the column's actions
button), the choice rows of a menu group line up, their check marks in one column and their
labels starting at one x, in the light and the dark theme, the header's controls draw their icons
in the toolbar icon colour, and a card lists its comments behind its toggle."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from webdriver import ELEMENT  # noqa: E402
from pointer import right_click  # noqa: E402
from workspace import WorkspaceTestCase, artifact, contrast, start_harness, write_file  # noqa: E402

harness = None

# "In Progress" is narrow and "Done" (the done column) very narrow; "To Do" keeps the default.
DOCUMENT = """\
---
auto_save: false
boards:
  My Board:
    column_width:
      default: normal
      columns:
        1: narrow
        2: very_narrow
---

# My Board

## To Do

* Opening scene // needs a hook

## In Progress

* Middle part
* Late part

## Done

* Finished scene

## Archive

"""

# The tools a column with cards has, by their labels, in the header's order.
COLUMN_TOOLS = ["Column width", "Collapse all cards", "Draft cards with AI", "Read mode", "Count mode",
                "Export column", "Sort cards"]

COLUMN = "[data-column-root][aria-label=\"{}\"]"

# Where a column's name shows: its visible box, the width of the text's first arguments[1]
# letters in the name's own font, and what the window has on top at points across the box.
NAME_VIEW = """
    const [column, start] = arguments;
    const name = column.querySelector('h3');
    const box = name.getBoundingClientRect();
    const col = column.getBoundingClientRect();
    const style = getComputedStyle(name);
    const context = document.createElement('canvas').getContext('2d');
    context.font = style.font;
    const y = box.top + box.height / 2;
    const hits = [0.05, 0.25, 0.5, 0.75, 0.95].map((f) => {
        const hit = document.elementFromPoint(box.left + box.width * f, y);
        return hit === name || name.contains(hit);
    });
    return {left: box.left, right: box.right, width: box.width, columnLeft: col.left, columnRight: col.right,
            startWidth: context.measureText(name.textContent.slice(0, start)).width,
            fontSize: parseFloat(style.fontSize), overflow: style.textOverflow, title: name.title, hits};
"""

# The header's tool buttons: label, whether the window has the button itself at its centre, and
# whether the button lies inside the column.
HEADER_TOOLS = """
    const column = arguments[0];
    const col = column.getBoundingClientRect();
    return [...column.querySelectorAll('[role="toolbar"] button')].map((button) => {
        const r = button.getBoundingClientRect();
        const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
        return {label: button.getAttribute('aria-label'), onTop: hit === button || button.contains(hit),
                inside: r.left >= col.left && r.right <= col.right && r.width > 0};
    });
"""

MENU_ENTRIES = """
    const menu = document.querySelector('[role="menu"]');
    return menu ? [...menu.querySelectorAll('[role^="menuitem"]')].map((e) => e.dataset.label) : null;
"""

# Where the label text of each entry of the open menu starts.
ENTRY_LABEL_STARTS = """
    return [...document.querySelectorAll('[role="menu"] [role="menuitem"]')].map((entry) => {
        const walker = document.createTreeWalker(entry, NodeFilter.SHOW_TEXT);
        let node;
        while ((node = walker.nextNode())) {
            if (node.textContent.trim() !== entry.dataset.label) continue;
            const range = document.createRange();
            range.selectNodeContents(node);
            return [entry.dataset.label, range.getBoundingClientRect().left];
        }
        return [entry.dataset.label, null];
    });
"""

# Every choice group of the open menu: for each row its mark box, where its label's text
# starts, where the ✓ glyph sits, and its colours against the menu's background.
CHOICE_ROWS = """
    const menu = document.querySelector('[role="menu"]');
    const textBox = (node) => { const range = document.createRange(); range.selectNodeContents(node); return range.getBoundingClientRect(); };
    return [...menu.querySelectorAll('[role="group"]')].filter((g) => g.querySelector(':scope > [role="menuitemradio"]')).map((group) => ({
        group: group.getAttribute('aria-label'),
        background: getComputedStyle(menu).backgroundColor,
        rows: [...group.querySelectorAll(':scope > [role="menuitemradio"]')].map((row) => {
            const walker = document.createTreeWalker(row, NodeFilter.SHOW_TEXT);
            let node, label = null, glyph = null;
            while ((node = walker.nextNode())) {
                if (node.textContent.trim() === row.dataset.label) label = textBox(node);
                if (node.textContent.trim() === '✓') glyph = textBox(node);
            }
            const mark = row.querySelector('.tm-menu-check').getBoundingClientRect();
            const box = row.getBoundingClientRect();
            return {label: row.dataset.label, checked: row.getAttribute('aria-checked') === 'true',
                    markLeft: mark.left, markWidth: mark.width, labelLeft: label && label.left,
                    labelMiddle: label && (label.top + label.bottom) / 2, top: box.top,
                    glyph: glyph && {left: glyph.left, right: glyph.right, middle: (glyph.top + glyph.bottom) / 2},
                    colour: getComputedStyle(row).color};
        }),
    }));
"""


# Every icon control of the header: its name, its icon's drawn box and stroke colour, and the
# button's own colour and size class.
HEADER_ICONS = """
    const header = document.querySelector('header.app-header');
    return [...header.querySelectorAll('button.header-tool')].map((button) => {
        const icon = button.querySelector('svg');
        const box = icon ? icon.getBoundingClientRect() : null;
        const path = icon && icon.querySelector('path, circle, rect, line, polyline');
        return {label: button.getAttribute('aria-label'), text: button.textContent.trim(),
                width: box && box.width, height: box && box.height,
                stroke: path && getComputedStyle(path).stroke, colour: getComputedStyle(button).color,
                iconColour: getComputedStyle(header).getPropertyValue('--toolbar-icon-color').trim()};
    });
"""


def setUpModule():
    global harness
    harness = start_harness()
    LayoutTestCase.harness = harness


def tearDownModule():
    harness.stop()


def css_rgb(hex_colour):
    """"#rrggbb" as the rgb() form a computed style gives."""
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return f"rgb({r}, {g}, {b})"


class LayoutTestCase(WorkspaceTestCase):
    """The board document opened from the welcome screen."""

    def setUp(self):
        super().setUp()
        name = self.id().rsplit(".", 1)[-1]
        self.path = os.path.join(harness.home, "stories", f"{name}.md")
        write_file(self.path, DOCUMENT)
        self.open_file(self.path)
        self.wait_for_title(os.path.basename(self.path))
        self.app.wait_for("return !!document.querySelector('[data-card-root]')")
        self.addCleanup(lambda: self.app.screenshot(artifact(f"layout-{name}-end.png")))

    def column(self, name):
        return self.app.wait_for_element(COLUMN.format(name))

    def column_width(self, name):
        return self.app.settled_rect(self.column(name))["width"]

    def header_tools(self, name):
        return self.app.execute(HEADER_TOOLS, {ELEMENT: self.column(name)})

    def right_click(self, element):
        right_click(self.app, element)

    def open_actions(self, column):
        self.app.click(self.app.find(f"{COLUMN.format(column)} [role='toolbar'] button[aria-label='Column actions']"))
        return self.app.wait_for(MENU_ENTRIES)

    def choose(self, label):
        entry = self.app.find(f"[role='menu'] [data-label='{label}']")
        self.app.click(entry)
        self.app.wait_for("return !document.querySelector('[role=\"menu\"]')")

    def close_menu(self):
        self.app.press("escape")
        self.app.wait_for("return !document.querySelector('[role=\"menu\"]')")


class NarrowColumnHeader(LayoutTestCase):
    def test_a_narrow_column_shows_the_start_of_its_name(self):
        self.assertEqual(self.column_width("In Progress"), 144)
        view = self.app.execute(NAME_VIEW, {ELEMENT: self.column("In Progress")}, 6)
        self.app.screenshot(artifact("layout-narrow-header.png"))
        self.assertGreaterEqual(view["width"], view["startWidth"],
                                f"the name shows less than the width of \"In Pro\": {view}")
        self.assertTrue(view["columnLeft"] <= view["left"] and view["right"] <= view["columnRight"],
                        f"the name lies outside its column: {view}")
        self.assertEqual(view["hits"], [True] * len(view["hits"]),
                         f"something covers the name (hits across its box): {view}")
        self.assertEqual(view["overflow"], "ellipsis")
        self.assertEqual(view["title"], "In Progress", "the full name is the tooltip")
        normal = self.app.execute(NAME_VIEW, {ELEMENT: self.column("To Do")}, 2)
        self.assertLess(view["fontSize"], normal["fontSize"], "a narrow column's header text is smaller")

        # The rename field keeps that room too.
        name = self.app.find(f"{COLUMN.format('In Progress')} h3")
        self.app.perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            {"type": "pointerMove", "duration": 0, "origin": {ELEMENT: name}, "x": 0, "y": 0},
            {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0},
            {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]})
        field = self.app.wait_for_element("input[aria-label='Rename column']")
        self.assertGreaterEqual(self.app.settled_rect(field)["width"], view["startWidth"],
                                "the rename field is narrower than the start of the name")
        self.app.screenshot(artifact("layout-narrow-rename.png"))
        self.app.press("escape")
        self.app.wait_for("return !document.querySelector(\"input[aria-label='Rename column']\")")

    def test_every_tool_of_a_narrow_column_is_within_reach(self):
        cases = [
            # name, width, the tools it has, whether all of them fold into the actions menu
            ("In Progress", 144, COLUMN_TOOLS, False),
            ("Done", 72, COLUMN_TOOLS + ["Move visible Done cards to archive"], True),
        ]
        for name, width, expected, all_folded in cases:
            with self.subTest(column=name):
                self.assertEqual(self.column_width(name), width)
                shown = self.header_tools(name)
                covered = [t["label"] for t in shown if not (t["onTop"] and t["inside"])]
                self.assertEqual(covered, [], f"header buttons of \"{name}\" hidden or covered: {shown}")
                inline = [t["label"] for t in shown if t["label"] != "Column actions"]
                self.assertIn("Column actions", [t["label"] for t in shown],
                              f"\"{name}\" has no actions button for the tools that do not fit")
                if all_folded:
                    self.assertEqual(inline, [], "a very narrow column folds every tool")
                folded = self.open_actions(name)
                self.app.screenshot(artifact(f"layout-actions-{name.replace(' ', '-').lower()}.png"))
                self.assertEqual(inline + folded, expected,
                                 f"every tool of \"{name}\" is in its header or its actions menu, once")
                starts = self.app.execute(ENTRY_LABEL_STARTS)
                lefts = [left for _, left in starts]
                self.assertTrue(None not in lefts and max(lefts) - min(lefts) <= 0.5,
                                f"the labels of the actions menu do not start at one x: {starts}")
                self.close_menu()

        # A tool used from the actions menu acts: the very narrow column becomes narrow.
        self.open_actions("Done")
        self.choose("Column width")
        self.app.wait_for("return arguments[0].getBoundingClientRect().width === 144", 10, {ELEMENT: self.column("Done")})

        # Given the room again, the header shows every tool and no actions button.
        if "Column width" in [t["label"] for t in self.header_tools("In Progress")]:
            self.app.click(self.app.find(f"{COLUMN.format('In Progress')} button[aria-label='Column width']"))
        else:
            self.open_actions("In Progress")
            self.choose("Column width")
        self.app.wait_for("return arguments[0].getBoundingClientRect().width === 288", 10,
                          {ELEMENT: self.column("In Progress")})
        self.app.wait_for("""
            return [...arguments[0].querySelectorAll('[role="toolbar"] button')]
                .map((b) => b.getAttribute('aria-label')).join('|') === arguments[1];
        """, 10, {ELEMENT: self.column("In Progress")}, "|".join(COLUMN_TOOLS))
        self.app.screenshot(artifact("layout-widened-header.png"))


class ChoiceRows(LayoutTestCase):
    def assertRowsLineUp(self, menu, theme):
        groups = self.app.execute(CHOICE_ROWS)
        self.assertTrue(groups, f"the {menu} has no choice group")
        for group in groups:
            rows = group["rows"]
            where = f"{menu}, group \"{group['group']}\", {theme} theme: {rows}"
            self.assertGreater(len(rows), 1, where)
            self.assertTrue(all(r["labelLeft"] is not None for r in rows), f"a label is not shown as text: {where}")
            for key in ("markLeft", "markWidth", "labelLeft"):
                values = [r[key] for r in rows]
                self.assertLessEqual(max(values) - min(values), 0.5, f"{key} differs between rows: {where}")
            tops = [r["top"] for r in rows]
            self.assertEqual(tops, sorted(set(tops)), f"rows are not one below the other: {where}")
            for row in rows:
                self.assertEqual(row["glyph"] is not None, row["checked"], f"a ✓ does not match the checked row: {where}")
                if row["glyph"]:
                    self.assertTrue(row["markLeft"] - 0.5 <= row["glyph"]["left"]
                                    and row["glyph"]["right"] <= row["markLeft"] + row["markWidth"] + 0.5,
                                    f"the ✓ lies outside the mark column: {where}")
                    self.assertLessEqual(abs(row["glyph"]["middle"] - row["labelMiddle"]), 3,
                                         f"the ✓ is not level with its label: {where}")
                self.assertGreaterEqual(contrast(row["colour"], group["background"]), 4.5,
                                        f"\"{row['label']}\" is hard to read: {where}")

    def test_the_rows_of_a_choice_group_line_up_in_both_themes(self):
        menus = [
            ("column menu", lambda: self.right_click(self.app.find(f"{COLUMN.format('To Do')} .board-column-count"))),
            ("column width menu", lambda: self.right_click(
                self.app.find(f"{COLUMN.format('To Do')} button[aria-label='Column width']"))),
        ]
        for theme in ("light", "dark"):
            self.set_theme(theme == "dark")
            for menu, open_menu in menus:
                with self.subTest(menu=menu, theme=theme):
                    open_menu()
                    self.app.wait_for("return !!document.querySelector('[role=\"menu\"] [role=\"menuitemradio\"]')")
                    self.app.settled_rect(self.app.find("[role='menu']"))
                    self.app.screenshot(artifact(f"layout-{menu.replace(' ', '-')}-{theme}.png"))
                    try:
                        self.assertRowsLineUp(menu, theme)
                    finally:
                        self.close_menu()


class HeaderIcons(LayoutTestCase):
    def test_the_header_draws_each_control_as_an_icon_in_the_toolbar_colour(self):
        for theme in ("light", "dark"):
            self.set_theme(theme == "dark")
            with self.subTest(theme=theme):
                header = self.app.wait_for_element("header.app-header")
                self.app.settled_rect(header)
                tools = self.app.execute(HEADER_ICONS)
                labels = [t["label"] for t in tools]
                for name in ("Return to start screen", "Reload from disk", "Find & Replace", "Read View",
                             "Switch theme", "Settings", "Help", "All toolbar commands"):
                    self.assertIn(name, labels, f"the header lost a control: {labels}")
                for tool in tools:
                    where = f"{tool['label']} ({theme}): {tool}"
                    self.assertEqual(tool["text"], "", f"a control still shows a text glyph: {where}")
                    self.assertEqual((tool["width"], tool["height"]), (18, 18), f"the icon is not drawn at its size: {where}")
                    self.assertEqual(tool["stroke"], tool["colour"], f"the icon does not take its control's colour: {where}")
                    self.assertEqual(tool["colour"], css_rgb(tool["iconColour"]), f"the control is not in the toolbar icon colour: {where}")
                self.app.screenshot(artifact("header-icons.png" if theme == "light" else "header-icons-dark.png"))

    def test_a_card_lists_its_comments_while_its_toggle_is_on(self):
        card = f"{COLUMN.format('To Do')} [data-card-root]"
        toggle = self.app.wait_for_element(f"{card} button[aria-label='Show or hide 1 comment']")
        self.assertIsNone(self.app.execute("return document.querySelector(arguments[0])", f"{card} [aria-label='Comments']"))
        self.app.click(toggle)
        listed = self.app.wait_for(
            "const l = document.querySelector(arguments[0]);"
            "return l && [...l.querySelectorAll('li')].map((i) => [...i.children].map((c) => c.textContent).join(' '));",
            10, f"{card} ul[aria-label='Comments']")
        self.assertEqual(listed, ["Line 1 needs a hook"])
        self.app.screenshot(artifact("layout-card-comments.png"))
        self.app.click(toggle)
        self.app.wait_for("return !document.querySelector(arguments[0])", 10, f"{card} ul[aria-label='Comments']")


if __name__ == "__main__":
    unittest.main()

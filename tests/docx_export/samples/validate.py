"""Reads the sample Word files back with python-docx, pandoc and LibreOffice and
checks them against the expectations in samples.json.

Usage: validate.py samples.json docx-folder artefact-folder
Run with the system interpreter, which has python-docx (python3-docx).
"""
import json
import os
import re
import subprocess
import sys
import tempfile

import docx
from docx.enum.text import WD_ALIGN_PARAGRAPH
from docx.oxml.ns import qn

EMU_PER_TWIP = 635
failures = []


def check(name, what, ok, detail=""):
    if not ok:
        failures.append(f"{name}: {what} {detail}".rstrip())


def in_order(haystack, needles):
    """The first needle not found after the ones before it, or None."""
    at = 0
    for needle in needles:
        found = haystack.find(needle, at)
        if found < 0:
            return needle
        at = found + len(needle)
    return None


def defaults(document):
    rpr = document.styles.element.find(qn("w:docDefaults")).find(qn("w:rPrDefault")).find(qn("w:rPr"))
    ppr = document.styles.element.find(qn("w:docDefaults")).find(qn("w:pPrDefault")).find(qn("w:pPr"))
    spacing = ppr.find(qn("w:spacing"))
    return (rpr.find(qn("w:rFonts")).get(qn("w:ascii")), int(rpr.find(qn("w:sz")).get(qn("w:val"))),
            None if spacing is None else int(spacing.get(qn("w:line"))))


def style(document, style_id):
    # By id: python-docx looks "Heading 1" up as Word's built-in lower-case name.
    return next(s for s in document.styles if s.style_id == style_id)


def check_with_python_docx(name, path, expect):
    document = docx.Document(path)
    section = document.sections[0]
    width, height = expect["page"]
    check(name, "page size", (section.page_width, section.page_height) == (width * EMU_PER_TWIP, height * EMU_PER_TWIP),
          f"{section.page_width} x {section.page_height}")
    margins = (section.top_margin, section.left_margin, section.bottom_margin, section.right_margin)
    check(name, "margins", margins == (1440 * EMU_PER_TWIP,) * 4, str(margins))
    check(name, "header and footer distance",
          (section.header_distance, section.footer_distance) == (851 * EMU_PER_TWIP, 992 * EMU_PER_TWIP))

    font, size, line = defaults(document)
    check(name, "document font", (font, size) == (expect["font"], expect["body_size"]), f"{font} {size}")
    check(name, "document line spacing", line == expect.get("line"), str(line))
    title = style(document, "Title")
    check(name, "title style", (title.font.name, title.font.size.pt, title.font.bold) ==
          (expect["font"], expect["title_size"] / 2, True), f"{title.font.name} {title.font.size.pt}")
    centred = WD_ALIGN_PARAGRAPH.CENTER if expect.get("centred") else None
    for style_id in ("Title", "Heading1", "Heading6"):
        check(name, f"{style_id} alignment", style(document, style_id).paragraph_format.alignment == centred)
    heading = style(document, "Heading1")
    check(name, "heading name", heading.name == "Heading 1", heading.name)
    check(name, "heading font", (heading.font.name, heading.font.bold) == (expect["font"], True))
    colour = heading.font.color.rgb
    check(name, "heading colour", (str(colour) if colour is not None else None) == expect.get("heading_colour"),
          str(colour))
    code = style(document, "CodeBlock")
    check(name, "code style", (code.font.name, code.font.size.pt, code.paragraph_format.line_spacing) ==
          ("Courier New", 9, 1.0), f"{code.font.name} {code.font.size} {code.paragraph_format.line_spacing}")
    meta = style(document, "CardMeta")
    check(name, "card meta style", (meta.font.size.pt, str(meta.font.color.rgb)) == (8, "888888"))

    if expect["header"] is None:
        check(name, "no header", section.header.is_linked_to_previous)
    else:
        text = "".join(p.text for p in section.header.paragraphs)
        check(name, "header text", text == expect["header"], repr(text))
    footer_xml = section.footer._element.xml
    check(name, "footer fields", " PAGE " in footer_xml and " NUMPAGES " in footer_xml)
    check(name, "footer text", " / " in "".join(p.text for p in section.footer.paragraphs))

    if "num_ids" in expect:
        start = next(i for i, p in enumerate(document.paragraphs) if p.text == expect["texts"][3])
        found = []
        for p in document.paragraphs[start:start + len(expect["num_ids"])]:
            num_pr = p._p.pPr.find(qn("w:numPr")) if p._p.pPr is not None else None
            found.append(None if num_pr is None else (int(num_pr.find(qn("w:numId")).get(qn("w:val"))),
                                                      int(num_pr.find(qn("w:ilvl")).get(qn("w:val")))))
        wanted = [None if n is None else (n, l) for n, l in zip(expect["num_ids"], expect["num_levels"])]
        check(name, "numbering", found == wanted, str(found))

    if "pictures" in expect:
        extents = [[shape.width, shape.height] for shape in document.inline_shapes]
        check(name, "picture extents", extents == expect["pictures"], str(extents))


def check_with_pandoc(name, path, expect):
    markdown = subprocess.run(["pandoc", "--standalone", "-t", "markdown", "--wrap=none", path],
                              check=True, capture_output=True, text=True).stdout
    # Pandoc escapes the brackets of the picture fallback lines.
    missing = in_order(re.sub(r"\\([\[\]])", r"\1", markdown), expect["texts"])
    check(name, "pandoc text in order", missing is None, f"missing {missing!r}")
    for text, level in expect.get("headings", {}).items():
        check(name, f"pandoc heading {text!r}", re.search(rf"^{'#' * level} {re.escape(text)}$", markdown, re.M))
    for items in expect.get("ordered_lists", []):
        check(name, f"pandoc list starting {items[0]!r}",
              re.search(rf"^1\.\s+{re.escape(items[0])}$", markdown, re.M) and
              re.search(rf"^2\.\s+{re.escape(items[1])}$", markdown, re.M), markdown)
    for link in expect.get("links", []):
        check(name, f"pandoc link {link}", f"({link})" in markdown)


def check_with_libreoffice(samples, folder, artefacts):
    pdf_folder = os.path.join(artefacts, "pdf")
    os.makedirs(pdf_folder, exist_ok=True)
    with tempfile.TemporaryDirectory() as profile:
        files = [os.path.join(folder, f"{name}.docx") for name in samples]
        subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to", "pdf",
                        "--outdir", pdf_folder, *files], check=True, capture_output=True, timeout=300)
    for name, sample in samples.items():
        expect = sample["expect"]
        pdf = os.path.join(pdf_folder, f"{name}.pdf")
        if not os.path.exists(pdf):
            check(name, "LibreOffice made no PDF", False)
            continue
        info = subprocess.run(["pdfinfo", pdf], check=True, capture_output=True, text=True).stdout
        pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
        wanted_size = "(letter)" if expect["page"][0] == 12240 else "(A4)"
        check(name, "PDF page size", wanted_size in info, info)
        check(name, "PDF page count", pages > 1 if expect["pages"] == "many" else pages == expect["pages"], str(pages))
        text = subprocess.run(["pdftotext", "-raw", pdf, "-"], check=True, capture_output=True, text=True).stdout
        if expect["header"]:
            check(name, "PDF header title", expect["header"] in text)
        check(name, "PDF page numbers", f"1 / {pages}" in text, repr(text[-80:]))
        for items in expect.get("ordered_lists", []):
            check(name, f"PDF list starting {items[0]!r} restarts", re.search(rf"^\s*1\.\s+{re.escape(items[0])}", text, re.M))
    subprocess.run(["pdftoppm", "-png", "-r", "50", "-f", "1", "-l", "1", os.path.join(pdf_folder, "images.pdf"),
                    os.path.join(artefacts, "images-page")], check=True)


def main():
    samples_path, folder, artefacts = sys.argv[1:4]
    with open(samples_path, encoding="utf-8") as f:
        samples = json.load(f)
    for name, sample in samples.items():
        path = os.path.join(folder, f"{name}.docx")
        check_with_python_docx(name, path, sample["expect"])
        check_with_pandoc(name, path, sample["expect"])
    check_with_libreoffice(samples, folder, artefacts)
    for failure in failures:
        print("FAIL", failure)
    print(f"docx validation: {len(samples)} files, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

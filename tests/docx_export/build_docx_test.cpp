/*
 * Builds Word models in memory from small JSON records and checks the resulting XML trees by
 * XPath, without writing a .docx. Most tests hand an array of blocks to build(), which wraps it
 * with document_with() and calls build_docx(); they then read the styles, numbering, header,
 * footer, body, relationships or media of the returned model. card_paragraphs() cuts the body down
 * to what the tested blocks produced, so the headings before them need no counting. Expected
 * numbers are in Word's units: twentieths of a point for page sizes and indents, half points for
 * font sizes and EMU for pictures.
 */
#include "docx_export/build_docx.hpp"

#include <gtest/gtest.h>

#include <string>

#include "docx_export/numbering.hpp"
#include "docx_export/templates.hpp"
#include "fixtures.hpp"
#include "platform/images/image_codec.hpp"

namespace tessmarch::docx_export {
namespace {

using nlohmann::json;
using namespace testing_fixtures;

// Finds no file at all, so a picture given by path turns into its fallback line and a test touches
// the disk only if it passes a reader of its own.
const ImageFileReader kNoFiles = [](const std::string&) { return std::optional<std::vector<std::uint8_t>>(); };

// `extra` is merged over the top-level keys of the default record: {"title", ""} replaces the
// default title, and a "boards" key would replace the blocks themselves.
DocxModel build(const json& blocks, const json& extra = json::object(), const ImageFileReader& files = kNoFiles) {
  return build_docx(document_with(blocks, extra), files);
}

// Looks at the first match only. A missing node gives "<absent>", while a node without the
// attribute gives "", since pugixml's null attribute has an empty value. The tests need the two
// apart: one says the element was not written, the other that it was written without this
// attribute.
std::string attr(const pugi::xml_document& doc, const char* xpath, const char* name) {
  auto node = doc.select_node(xpath).node();
  return node ? node.attribute(name).value() : "<absent>";
}

// Null nodes in pugixml can be chained, so a paragraph without properties or style gives ""
// instead of failing.
std::string style_of(pugi::xml_node paragraph) {
  return paragraph.child("w:pPr").child("w:pStyle").attribute("w:val").value();
}

// The switches are merged last, so they can add keys such as "bold" or "link" and would also win
// over the text.
json run(const char* text, json switches = json::object()) {
  json r = {{"text", text}};
  r.update(switches);
  return r;
}

// Font sizes are half points, so 24 is 12 pt. With the line rule "auto", 240 stands for one line:
// 480 in the defaults is double spacing, and CodeBlock must state 240 itself or it would inherit
// the double spacing.
TEST(BuildDocx, ManuscriptIsDoubleSpacedCourierWithSingleSpacedCode) {
  auto model = build(json::array(), {{"template", "manuscript"}});
  EXPECT_EQ(attr(model.styles, "//w:docDefaults//w:rFonts", "w:ascii"), "Courier New");
  EXPECT_EQ(attr(model.styles, "//w:docDefaults//w:sz", "w:val"), "24");
  EXPECT_EQ(attr(model.styles, "//w:docDefaults//w:spacing", "w:line"), "480");
  EXPECT_EQ(attr(model.styles, "//w:docDefaults//w:spacing", "w:lineRule"), "auto");
  EXPECT_EQ(attr(model.styles, "//w:style[@w:styleId='Title']//w:jc", "w:val"), "center");
  EXPECT_EQ(attr(model.styles, "//w:style[@w:styleId='Heading3']//w:jc", "w:val"), "center");
  EXPECT_EQ(attr(model.styles, "//w:style[@w:styleId='CodeBlock']//w:spacing", "w:line"), "240");
  EXPECT_EQ(attr(model.styles, "//w:style[@w:styleId='CodeBlock']//w:rFonts", "w:ascii"), "Courier New");
  // Only the ASCII slot is set.
  EXPECT_EQ(attr(model.styles, "//w:docDefaults//w:rFonts", "w:hAnsi"), "");
}

// A template name that differs only in case is treated like null or an unknown name and gets the
// Georgia look, while "Letter" still selects the letter page. Folding the case of template names
// would turn "Manuscript" into Courier and fail here.
TEST(BuildDocx, TemplateNamesAreExactAndPageSizesIgnoreCase) {
  for (const json& name : {json(nullptr), json("Clean_PDF"), json("Manuscript"), json("nonsense")}) {
    SCOPED_TRACE(name.dump());
    auto model = build(json::array(), {{"template", name}, {"pageSize", "Letter"}});
    EXPECT_EQ(attr(model.styles, "//w:docDefaults//w:rFonts", "w:ascii"), "Georgia");
    EXPECT_EQ(attr(model.styles, "//w:style[@w:styleId='Title']//w:sz", "w:val"), "56");
    // The element itself must be missing, not just empty: this look leaves the line spacing of the
    // document defaults unset.
    EXPECT_EQ(attr(model.styles, "//w:docDefaults//w:spacing", "w:line"), "<absent>");
    // Letter in twentieths of a point: 8.5 x 1440 = 12240 wide and 11 x 1440 = 15840 high.
    EXPECT_EQ(attr(model.document, "//w:pgSz", "w:w"), "12240");
    EXPECT_EQ(attr(model.document, "//w:pgSz", "w:h"), "15840");
  }
  // No page size is given, so this also pins A4 as the default: 210 mm / 25.4 x 1440 rounds to
  // 11906, and 297 mm to 16838.
  auto a4 = build(json::array(), {{"template", "research_dossier"}});
  EXPECT_EQ(attr(a4.document, "//w:pgSz", "w:w"), "11906");
  EXPECT_EQ(attr(a4.document, "//w:pgSz", "w:h"), "16838");
  EXPECT_EQ(attr(a4.document, "//w:pgMar", "w:header"), "851");
  EXPECT_EQ(attr(a4.document, "//w:pgMar", "w:footer"), "992");
  EXPECT_EQ(attr(a4.styles, "//w:style[@w:styleId='Heading1']//w:color", "w:val"), "0F766E");
  EXPECT_EQ(attr(a4.styles, "//w:style[@w:styleId='Heading1']//w:sz", "w:val"), "32");
}

// Compares the whole list, so an added, missing or moved style fails. The ids that paragraphs
// refer to have no spaces, while the display names do.
TEST(BuildDocx, StylesComeInTheirOrder) {
  auto model = build(json::array());
  std::vector<std::string> ids;
  for (auto s : model.styles.select_nodes("//w:style")) ids.push_back(s.node().attribute("w:styleId").value());
  EXPECT_EQ(ids, (std::vector<std::string>{"Title", "Heading1", "Heading2", "Heading3", "Heading4", "Heading5",
                                           "Heading6", "CodeBlock", "Quote", "CardMeta"}));
  EXPECT_EQ(attr(model.styles, "//w:style[@w:styleId='Heading6']/w:name", "w:val"), "Heading 6");
  EXPECT_EQ(attr(model.styles, "//w:style[@w:styleId='CardMeta']/w:name", "w:val"), "Card Meta");
}

// The header holds nothing but the title, so an empty title drops the header together with its
// reference in the body; a reference left behind would point at a header the model does not have.
// The footer does not depend on the title.
TEST(BuildDocx, EmptyTitleDropsHeaderAndTitleButKeepsPageNumbers) {
  auto model = build(json::array(), {{"title", ""}});
  EXPECT_FALSE(model.has_header);
  EXPECT_FALSE(model.document.select_node("//w:headerReference"));
  EXPECT_FALSE(model.document.select_node("//w:pStyle[@w:val='Title']"));
  // The field codes are joined in document order, which checks their order too. Each code carries
  // its own spaces on both sides, hence the two spaces in the middle.
  std::string instructions;
  for (auto code : model.footer.select_nodes("//w:instrText")) instructions += code.node().text().get();
  EXPECT_EQ(instructions, " PAGE  NUMPAGES ");
  EXPECT_NE(text_of(model.footer.child("w:ftr")).find(" / "), std::string::npos);

  auto titled = build(json::array(), {{"title", "Novel"}, {"date", "2024-05-01"}});
  EXPECT_TRUE(titled.has_header);
  EXPECT_EQ(text_of(titled.header.child("w:hdr")), "Novel");
  EXPECT_EQ(attr(titled.header, "//w:jc", "w:val"), "right");
  // 16 half points, so 8 pt.
  EXPECT_EQ(attr(titled.header, "//w:sz", "w:val"), "16");
  // The title and then the date are the first two paragraphs of the body, ahead of the board
  // heading.
  auto body = titled.document.child("w:document").child("w:body");
  EXPECT_EQ(style_of(body.first_child()), "Title");
  EXPECT_EQ(text_of(body.first_child().next_sibling()), "2024-05-01");
}

// List ids 5, 9 and 3 are first met in that order and become instances 10, 11 and 12. The nested
// item of list 3 stays in 12, and the last item returns to 10 although other lists came between.
// Items with a null id share fixed instances, 2 when ordered and 1 when not. Level 5 is written as
// 2, the deepest level used.
TEST(BuildDocx, ListsGetTheirOwnInstancesInOrderOfFirstAppearance) {
  auto item = [](bool ordered, int level, json list_id) {
    return json{{"type", "listItem"}, {"ordered", ordered}, {"level", level}, {"listId", list_id},
                {"runs", {run("x")}}};
  };
  auto model = build({item(true, 0, 5), item(true, 0, 9), item(false, 0, 3), item(false, 1, 3), item(true, 0, nullptr),
                      item(true, 5, nullptr), item(false, 0, nullptr), item(true, 0, 5)});
  // Filled side by side, so the same index in both lists belongs to the same item.
  std::vector<std::string> instances, levels;
  for (auto p : card_paragraphs(model)) {
    instances.push_back(p.child("w:pPr").child("w:numPr").child("w:numId").attribute("w:val").value());
    levels.push_back(p.child("w:pPr").child("w:numPr").child("w:ilvl").attribute("w:val").value());
  }
  EXPECT_EQ(instances, (std::vector<std::string>{"10", "11", "12", "12", "2", "2", "1", "10"}));
  EXPECT_EQ(levels, (std::vector<std::string>{"0", "0", "0", "1", "0", "2", "0", "0"}));
  // An instance points at the definition of its kind: 2 for numbers, 1 for bullets. A list of its
  // own also carries three start overrides, one for each of the levels 0 to 2; without them Word
  // would carry on the count of another list with the same definition.
  EXPECT_EQ(attr(model.numbering, "//w:num[@w:numId='11']/w:abstractNumId", "w:val"), "2");
  EXPECT_EQ(attr(model.numbering, "//w:num[@w:numId='12']/w:abstractNumId", "w:val"), "1");
  // Each list of its own starts again at 1; the shared instances count on.
  EXPECT_EQ(model.numbering.select_nodes("//w:num[@w:numId='11']/w:lvlOverride/w:startOverride[@w:val='1']").size(),
            3u);
  EXPECT_FALSE(model.numbering.select_node("//w:num[@w:numId='2']/w:lvlOverride"));
  // Definitions precede every instance.
  EXPECT_FALSE(model.numbering.select_node("//w:num/following-sibling::w:abstractNum"));
}

// Levels count from 0 but Word's placeholders from 1, so level 1 is written "%2.". The indent
// grows by 720, half an inch, for each level: 720, 1440, 2160. Level 5 is clamped before anything
// is derived from it, so its number, text and indent all belong to level 2.
TEST(BuildDocx, NumberingLevels) {
  EXPECT_EQ(bullet_level(0).text, "\u2022");
  EXPECT_EQ(bullet_level(0).left_indent, 720u);
  EXPECT_EQ(decimal_level(1).text, "%2.");
  EXPECT_EQ(decimal_level(1).left_indent, 1440u);
  const auto deep = decimal_level(5);
  EXPECT_EQ(deep.level, 2u);
  EXPECT_EQ(deep.text, "%3.");
  EXPECT_EQ(deep.left_indent, 2160u);
  EXPECT_EQ(deep.hanging_indent, 320u);
}

// Word has the styles Heading1 to Heading6 here, so level 0 goes up to 1 while 9 and 255 come down
// to 6. The reader accepts the full range up to 255, which leaves the clamping to the builder.
TEST(BuildDocx, HeadingLevelsAreClamped) {
  auto heading = [](int level) { return json{{"type", "heading"}, {"level", level}, {"runs", {run("h")}}}; };
  auto model = build({heading(0), heading(1), heading(6), heading(9), heading(255)});
  std::vector<std::string> styles;
  for (auto p : card_paragraphs(model)) styles.push_back(style_of(p));
  EXPECT_EQ(styles, (std::vector<std::string>{"Heading1", "Heading1", "Heading6", "Heading6", "Heading6"}));
  // heading_style() copes with a level out of range when called directly as well, so callers need
  // not clamp first.
  EXPECT_EQ(heading_style(9, template_named("manuscript")).size, 24u);
}

// A newline ends a line rather than starting one, so the newline at the end of the text adds no
// empty paragraph, but a blank line in the middle is kept as one.
TEST(BuildDocx, CodeBecomesOneParagraphPerLine) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // "first\r\nsecond\n" gives two lines with the "\r" before each "\n" removed; empty text gives
  // no paragraph at all; "a\n\nb" gives three; and a "\r" without a "\n" after it is not a break
  // and stays in the text.
  const Case cases[] = {
      {"first\r\nsecond\n", {"first", "second"}},
      {"", {}},
      {"a\n\nb", {"a", "", "b"}},
      {"lone\rreturn", {"lone\rreturn"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto model = build({{{"type", "code"}, {"text", c.text}}});
    std::vector<std::string> lines;
    for (auto p : card_paragraphs(model)) {
      EXPECT_EQ(style_of(p), "CodeBlock");
      lines.push_back(text_of(p));
    }
    EXPECT_EQ(lines, c.lines);
  }
}

// One paragraph with four runs and one table of a header row and a body row, so switches, links
// and cells can be checked in a single model.
TEST(BuildDocx, RunsCarryTheirSwitchesAndLinks) {
  auto model = build({{{"type", "paragraph"},
                       {"runs",
                        {run("code", {{"code", true}, {"bold", true}}), run("gone\nline", {{"strike", true}}),
                         run("site", {{"link", "https://example.org/a?b=1&c"}}),
                         run("again", {{"link", "https://example.org/2"}})}}},
                      {{"type", "table"},
                       {"rows",
                        {{{"header", true}, {"cells", {{run("H1")}, {run("H2", {{"italic", true}})}}}},
                         {{"cells", {{run("b1")}, {run("b2")}}}}}}}});
  // The table counts as one entry too, because card_paragraphs() returns the body's child nodes
  // whatever their kind; paragraphs[1] is therefore the table.
  auto paragraphs = card_paragraphs(model);
  ASSERT_EQ(paragraphs.size(), 2u);
  // Searches at any depth, because a linked run sits inside its w:hyperlink and not directly under
  // the paragraph.
  auto runs = paragraphs[0].select_nodes(".//w:r");
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(std::string(runs[0].node().child("w:rPr").child("w:rFonts").attribute("w:ascii").value()), "Courier New");
  EXPECT_TRUE(runs[0].node().child("w:rPr").child("w:b"));
  EXPECT_TRUE(runs[1].node().child("w:rPr").child("w:strike"));
  // A newline inside a run is dropped; it becomes neither a space nor a line break.
  EXPECT_EQ(text_of(runs[1].node()), "goneline");
  // Links are numbered from 0 in the order they appear, and the same id ties the element to its
  // relationship.
  auto links = paragraphs[0].select_nodes("w:hyperlink");
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(std::string(links[0].node().attribute("r:id").value()), "rIdHyperlink0");
  EXPECT_EQ(std::string(links[1].node().attribute("r:id").value()), "rIdHyperlink1");
  // A link alone adds no formatting: a run without switches gets no properties element.
  EXPECT_FALSE(links[0].node().child("w:r").child("w:rPr"));
  // Needed because the loop would otherwise pass without checking anything if no relationship had
  // this id.
  bool found = false;
  for (const auto& r : model.relationships)
    if (r.id == "rIdHyperlink0") {
      found = true;
      // The target is held as plain text, with "&" not yet escaped for XML, and is marked external
      // so that Word takes it for an address and not for a part of the package.
      EXPECT_EQ(r.target, "https://example.org/a?b=1&c");
      EXPECT_TRUE(r.external);
    }
  EXPECT_TRUE(found);

  auto cells = paragraphs[1].select_nodes(".//w:tc");
  ASSERT_EQ(cells.size(), 4u);
  // Neither header run asks for bold, so it comes from the row, and it is added to a run's own
  // switches: "H2" stays italic as well.
  EXPECT_TRUE(cells[0].node().select_node(".//w:b"));
  EXPECT_TRUE(cells[1].node().select_node(".//w:b"));
  EXPECT_TRUE(cells[1].node().select_node(".//w:i"));
  EXPECT_FALSE(cells[2].node().select_node(".//w:b"));
  // Word needs a paragraph in every table cell.
  for (auto cell : cells) EXPECT_EQ(cell.node().select_nodes("w:p").size(), 1u);
}

// XML 1.0 bars most control characters as well as U+FFFE and U+FFFF, and a single one makes the
// whole part unreadable. Each place where text enters the model is given one: runs, links, picture
// descriptions, title, date, board name and card meta.
TEST(BuildDocx, CharactersXmlForbidsAreDroppedEverywhere) {
  // The literals are split because a hex escape swallows all hex digits that follow it: "\x0bb"
  // would be one escape, not a control character and a "b". The three-byte sequences are U+FFFE
  // and U+FFFF in UTF-8. The tab is allowed in XML and must survive.
  const std::string dirty = std::string("a\x0b" "b\x01" "c\xef\xbf\xbe" "d\xef\xbf\xbf" "e\t") + std::string(1, '\0');
  auto model = build({{{"type", "paragraph"}, {"runs", {run(dirty.c_str(), {{"link", "https://e.org/\x0c"}})}}},
                      {{"type", "image"}, {"alt", "pic\x1f"}}},
                     {{"title", "T\x0b"}, {"date", "d\x02"}});
  // A second record is written out in full because document_with() fixes the board name and gives
  // its card no meta.
  auto meta = build_docx(json({{"title", "T"},
                               {"boards",
                                {{{"name", "B\x08"},
                                  {"columns", {{{"name", "C"}, {"cards", {{{"meta", "m\x0e"}, {"blocks", json::array()}}}}}}}}}}})
                             .get<DocxExportDocument>(),
                         kNoFiles);
  auto paragraphs = card_paragraphs(model);
  ASSERT_EQ(paragraphs.size(), 2u);
  // The NUL ends the C string the record was made from here; the rest is the point.
  EXPECT_EQ(text_of(paragraphs[0]), "abcde\t");
  EXPECT_EQ(text_of(paragraphs[1]), "[Image: pic]");
  EXPECT_EQ(text_of(model.header.child("w:hdr")), "T");
  EXPECT_EQ(text_of(model.document.child("w:document").child("w:body").first_child()), "T");
  EXPECT_EQ(text_of(model.document.child("w:document").child("w:body").first_child().next_sibling()), "d");
  for (const auto& r : model.relationships) {
    // Internal relationships point at parts of the package, so only the external ones hold a
    // link's target.
    if (r.external) {
      EXPECT_EQ(r.target, "https://e.org/");
    }
  }
  auto body = meta.document.child("w:document").child("w:body");
  EXPECT_EQ(text_of(body.select_node("w:p[w:pPr/w:pStyle/@w:val='Heading1']").node()), "B");
  EXPECT_EQ(text_of(body.select_node("w:p[w:pPr/w:pStyle/@w:val='CardMeta']").node()), "m");
}

// The letter text width is 624 pixels. 1248 x 600 is halved to 624 x 300; 100 x 2000 is limited by
// the height of 850, and its width of 42.5 rounds up to 43.
TEST(BuildDocx, PicturesAreSizedStoredAsPngAndNamed) {
  const auto wide = base64(png_bytes(1248, 600));
  auto model = build({{{"type", "image"}, {"dataBase64", wide}, {"alt", "Map"}},
                      {{"type", "image"}, {"dataBase64", base64(jpeg_bytes(100, 2000))}}},
                     {{"pageSize", "letter"}});
  auto extents = model.document.select_nodes("//wp:extent");
  ASSERT_EQ(extents.size(), 2u);
  // Word measures pictures in EMU: 914400 to the inch, so 9525 for a pixel at 96 to the inch.
  EXPECT_EQ(std::string(extents[0].node().attribute("cx").value()), std::to_string(624 * 9525));
  EXPECT_EQ(std::string(extents[0].node().attribute("cy").value()), std::to_string(300 * 9525));
  EXPECT_EQ(std::string(extents[1].node().attribute("cx").value()), std::to_string(43 * 9525));
  EXPECT_EQ(std::string(extents[1].node().attribute("cy").value()), std::to_string(850 * 9525));
  EXPECT_EQ(attr(model.document, "//wp:docPr", "descr"), "Map");
  ASSERT_EQ(model.media.size(), 2u);
  // The second picture came in as a JPEG, so this shows that the media are converted and not just
  // passed on.
  for (const auto& media : model.media) EXPECT_TRUE(images::is_png(media.png)) << media.name;
  // Picture ids start at 1, unlike those of links, which start at 0.
  EXPECT_EQ(attr(model.document, "//a:blip", "r:embed"), "rIdImage1");
}

// Whatever goes wrong with a picture, the block still yields exactly one paragraph and the export
// goes on. The last case is the control, a picture that can be read.
TEST(BuildDocx, PicturesThatCannotBeHadBecomeTheirFallbackLine) {
  auto png = png_bytes(4, 4);
  auto truncated_jpeg = jpeg_bytes(64, 64);
  truncated_jpeg.resize(truncated_jpeg.size() / 2);
  const ImageFileReader files = [&](const std::string& path) -> std::optional<std::vector<std::uint8_t>> {
    if (path == "/ok.png") return png;
    return std::nullopt;
  };
  // Data given in the record is used in place of the path: the third case has a readable path, yet
  // its broken data leads to the fallback. Cutting one character leaves a base64 length that is no
  // multiple of four, and even a trailing newline is refused. Size hints do not help bytes that
  // are no image, and a header claiming 60000 x 60000 pixels is turned down too. Without a
  // description the line says "image".
  const std::vector<std::pair<json, std::string>> cases = {
      {{{"type", "image"}}, "[Image: image]"},
      {{{"type", "image"}, {"path", "/missing.png"}, {"alt", "Missing"}}, "[Image: Missing]"},
      {{{"type", "image"}, {"dataBase64", base64(png).substr(1)}, {"path", "/ok.png"}}, "[Image: image]"},
      {{{"type", "image"}, {"dataBase64", base64(png) + "\n"}}, "[Image: image]"},
      {{{"type", "image"}, {"dataBase64", base64({'n', 'o', 't'})}, {"widthPx", 4}, {"heightPx", 4}}, "[Image: image]"},
      {{{"type", "image"}, {"dataBase64", base64(truncated_jpeg)}}, "[Image: image]"},
      {{{"type", "image"}, {"dataBase64", base64(png_header_claiming(60000, 60000))}}, "[Image: image]"},
      {{{"type", "image"}, {"path", "/ok.png"}, {"alt", "Fine"}}, ""},
  };
  for (const auto& [block, fallback] : cases) {
    // Cut short because the base64 data would flood the failure message.
    SCOPED_TRACE(block.dump().substr(0, 120));
    // json::array() is spelled out since braces around a single json value can be taken as a copy
    // of it instead of a list of one.
    auto model = build(json::array({block}), json::object(), files);
    auto paragraphs = card_paragraphs(model);
    ASSERT_EQ(paragraphs.size(), 1u);
    // A drawing holds no w:t, so the text is "" exactly when the picture itself was placed.
    EXPECT_EQ(text_of(paragraphs[0]), fallback);
    if (fallback.empty()) {
      EXPECT_TRUE(paragraphs[0].select_node(".//w:drawing"));
      continue;
    }
    auto r = paragraphs[0].child("w:r");
    EXPECT_TRUE(r.child("w:rPr").child("w:i"));
    EXPECT_EQ(std::string(r.child("w:rPr").child("w:color").attribute("w:val").value()), "666666");
  }
}

}  // namespace
}  // namespace tessmarch::docx_export

// A Word body and the Markdown it becomes, one case per rule.
#include <gtest/gtest.h>

#include <string>

#include "docx_import/docx_import.hpp"
#include "docx_import/docx_package.hpp"
#include "docx_import/package_fixture.hpp"

namespace tessmarch::docx_import {
namespace {

using testing::package_with_body;
using testing::paragraph;
using testing::run;

// One conversion rule: the XML placed in the document body and the exact Markdown expected of it.
struct Case {
  // Becomes part of the test's name, so GoogleTest needs it to be unique and made of letters,
  // digits and underscores only.
  const char* name;
  // Raw XML, so text inside it is written escaped: "&gt; not a quote" reaches the converter as ">
  // not a quote".
  std::string body;
  std::string markdown;
};

// A paragraph becomes a list item through its numbering properties. Levels count from 0, so
// item("b", 1) is one step in and is expected as "  - b" below an item of level 0.
std::string item(const std::string& text, int level, int numbering = 1) {
  return paragraph(run(text), "<w:numPr><w:ilvl w:val=\"" + std::to_string(level) + "\"/><w:numId w:val=\"" +
                                  std::to_string(numbering) + "\"/></w:numPr>");
}

// Extra paragraph properties go in after the style, which lets a case set an outline level against
// it.
std::string styled(const std::string& text, const std::string& style, const std::string& more = "") {
  return paragraph(run(text), "<w:pStyle w:val=\"" + style + "\"/>" + more);
}

// Builds a complex field in Word's order: begin, instruction, separate, result, end. Only what
// lies between separate and end is text for the reader, so field(" PAGE ", "3") should leave just
// "3". Placed in the instruction of an outer field, the whole of it should vanish, its result
// included.
std::string field(const std::string& instruction, const std::string& result) {
  return R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve">)" + instruction +
         R"(</w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r>)" + run(result) +
         R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)";
}

// These three take ready XML and only wrap it, so several cells or rows are passed as one joined
// string, and a cell can hold paragraphs or a further table.
std::string cell(const std::string& content) { return "<w:tc>" + content + "</w:tc>"; }
std::string row(const std::string& cells) { return "<w:tr>" + cells + "</w:tr>"; }
std::string table(const std::string& rows) { return "<w:tbl>" + rows + "</w:tbl>"; }

// The plain TEST cases further down share this suite name without using this class; the
// parameterised ones are kept apart by the prefix given on instantiation and run as
// "Rules/Conversion".
class Conversion : public ::testing::TestWithParam<Case> {};

TEST_P(Conversion, GivesItsMarkdown) {
  auto result = convert_docx(package_with_body(GetParam().body));
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(result.value().markdown, GetParam().markdown);
  // No case in the table may therefore convert to nothing, since an empty result brings a warning;
  // those bodies belong in AnEmptyDocumentAnswersTheWarning.
  EXPECT_TRUE(result.value().warnings.empty());
}

// Some results need working out. Outline levels count from 0, so 2 gives three "#" signs; 9 is no
// heading level, and Heading5 then gives five. A list level rises by one at most, so level 5 after
// level 0 lands on 1. A code span's fence is one longer than the longest run of backticks inside:
// two inside, three around. The widest row sets a table's columns, and shorter rows get empty
// cells, the header included. A nested table shows as its own Markdown with the pipes escaped and
// the line break turned into "<br>".
const Case kCases[] = {
    {"ListLevelsNestAndSeparateByABlankLine", item("a", 0) + item("b", 1) + item("c", 0), "- a\n\n  - b\n\n- c"},
    {"NumberedListsAreBulletItems", item("one", 0, 7) + item("two", 0, 7), "- one\n\n- two"},
    {"AListItemNeverJumpsMoreThanOneLevel", item("a", 0) + item("deep", 5), "- a\n\n  - deep"},
    {"AListAfterAParagraphStartsAtTheTop", paragraph(run("intro")) + item("deep", 3), "intro\n\n- deep"},
    {"TheOutlineLevelWinsOverTheStyle", styled("Title", "Heading5", "<w:outlineLvl w:val=\"2\"/>"), "### Title"},
    {"ADeepOutlineLevelFallsToTheStyle", styled("Title", "Heading5", "<w:outlineLvl w:val=\"9\"/>"), "##### Title"},
    {"StyleIdsWithBlanks", styled("One", "heading 1"), "# One"},
    {"GermanHeadingStyles", styled("Eins", "\xC3\x9C" "berschrift2"), "## Eins"},
    {"NoSeventhHeadingLevel", styled("Seven", "Heading7"), "Seven"},
    {"SubheadingsAreParagraphs", styled("Sub", "Subheading1"), "Sub"},
    {"AStyleNumberedListIsAPlainParagraph", styled("Bullet by style", "ListBullet"), "Bullet by style"},
    {"WhiteSpaceOnlyParagraphsAreDropped",
     paragraph(run("   ")) + paragraph(run("\xC2\xA0\xE2\x80\x83")) + paragraph(run("kept")), "kept"},
    {"BackslashesDoubleAndSyntaxIsEscaped", paragraph(run(R"(a*b_c\d [x] `y`)")), R"(a\*b\_c\\d \[x\] \`y\`)"},
    {"EveryInlineSyntaxCharacterIsEscaped", paragraph(run("$5 ~x^2 =y &lt;b&gt; a|b")), R"(\$5 \~x\^2 \=y \<b> a\|b)"},
    {"BlockStartsAreEscapedAtLineStarts",
     paragraph(run("# not a heading")) + paragraph(run("&gt; not a quote")) + paragraph(run("- no item")) +
         paragraph(run("+ no item")) + paragraph(run("1. no item")) + paragraph(run("12) no item")),
     "\\# not a heading\n\n\\> not a quote\n\n\\- no item\n\n\\+ no item\n\n1\\. no item\n\n12\\) no item"},
    {"BlockStartsAfterALineBreakAreEscaped", paragraph(run("first") + "<w:r><w:br/></w:r>" + run("# second")),
     "first\n\\# second"},
    {"SignsInsideALineStay", paragraph(run("a - b + c 1. d")), "a - b + c 1. d"},
    {"BoldWithAFalseValueIsPlain", paragraph(run("plain", "<w:b w:val=\"0\"/>")), "plain"},
    {"BoldKeepsItsSpacesOutside", paragraph(run("a") + run(" b ", "<w:b/>") + run("c")), "a **b** c"},
    {"BoldItalic", paragraph(run("x", "<w:b/><w:i/>")), "***x***"},
    {"ComplexScriptAndDoubleStrike", paragraph(run("x", "<w:bCs/><w:iCs/><w:dstrike/>")), "***~~x~~***"},
    {"RunsOfOneLookAreJoinedBeforeWrapping", paragraph(run("Hel", "<w:b/>") + run("lo", "<w:b/>")), "**Hello**"},
    {"ASuperscriptIsACodeSpan", paragraph(run("x") + run("2", "<w:vertAlign w:val=\"superscript\"/>")), "x`2`"},
    {"ACodeSpanIsNotEscaped", paragraph(run("a*b_c", "<w:vertAlign w:val=\"subscript\"/>")), "`a*b_c`"},
    {"ACodeSpanFenceOutrunsItsBackticks", paragraph(run("a``b", "<w:vertAlign w:val=\"baseline\"/>")), "```a``b```"},
    {"EmphasisGoesOutsideACodeSpan", paragraph(run("2", "<w:b/><w:vertAlign w:val=\"superscript\"/>")), "**`2`**"},
    {"AHyperlinkKeepsItsTextOnly",
     paragraph(run("see ") + R"(<w:hyperlink r:id="rId9" xmlns:r="r">)" + run("the site") + "</w:hyperlink>"),
     "see the site"},
    {"TabsBreaksAndPlaceholders",
     paragraph(run("a") + "<w:r><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t><w:drawing/></w:r>" +
               "<w:r><w:footnoteReference w:id=\"1\"/></w:r>"),
     "a\tb\nc\\[image\\]\\[footnote\\]"},
    {"FieldCodesKeepOnlyTheirResult", paragraph(run("Page ") + field(" PAGE ", "3")), "Page 3"},
    {"NestedFieldsKeepTheOuterResult",
     paragraph(R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText>IF </w:instrText></w:r>)" +
               field("DATE", "x") +
               R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r>)" + run("shown") +
               R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)"),
     "shown"},
    {"ASymbolGivesItsCharacter",
     paragraph(R"(<w:r><w:sym w:font="Wingdings" w:char="F04A"/><w:sym w:font="Arial" w:char="00E9"/></w:r>)"), "J\xC3\xA9"},
    {"InsertedAndMovedTextIsKeptDeletedIsNot",
     paragraph("<w:ins>" + run("in ") + "</w:ins><w:del><w:r><w:delText>gone </w:delText></w:r></w:del>" +
               "<w:moveFrom>" + run("old ") + "</w:moveFrom><w:moveTo>" + run("moved") + "</w:moveTo>"),
     "in moved"},
    {"TextInInlineWrappersIsKept",
     paragraph("<w:smartTag>" + run("a") + "</w:smartTag><w:customXml>" + run("b") + "</w:customXml>" +
               "<w:fldSimple w:instr=\"PAGE\">" + run("c") + "</w:fldSimple><w:dir>" + run("d") + "</w:dir><w:bdo>" +
               run("e") + "</w:bdo><w:sdt><w:sdtContent>" + run("f") + "</w:sdtContent></w:sdt>"),
     "abcdef"},
    {"BodyLevelContentControlsAreRead",
     "<w:sdt><w:sdtPr/><w:sdtContent>" + paragraph(run("inside")) + "</w:sdtContent></w:sdt>" + paragraph(run("after")),
     "inside\n\nafter"},
    {"AnEmptyTableGivesNoBlock", table(row(cell(paragraph(run(" "))) + cell(paragraph("")))) + paragraph(run("x")), "x"},
    {"ShortRowsAreFilledToTheWidestRow",
     table(row(cell(paragraph(run("h1"))) + cell(paragraph(run("h2")))) +
           row(cell(paragraph(run("a"))) + cell(paragraph(run("b"))) + cell(paragraph(run("c"))))),
     "| h1 | h2 |  |\n| --- | --- | --- |\n| a | b | c |"},
    {"CellParagraphsJoinWithBreaksAndPipesAreEscapedOnce",
     table(row(cell(paragraph(run("a")) + paragraph(run("b"))) + cell(paragraph(run("x|y"))))),
     "| a<br>b | x\\|y |\n| --- | --- |"},
    {"EmptyRowsAreDropped",
     table(row(cell(paragraph(run("h")))) + row(cell(paragraph(""))) + row(cell(paragraph(run("v"))))),
     "| h |\n| --- |\n| v |"},
    {"ANestedTableIsOneLineInItsCell",
     table(row(cell(table(row(cell(paragraph(run("i"))) + cell(paragraph(run("j")))))))),
     "| \\| i \\| j \\|<br>\\| --- \\| --- \\| |\n| --- |"},
};

// Names each test after its case instead of its index, as in
// "Rules/Conversion.GivesItsMarkdown/BoldItalic", so a failure points at the rule and reordering
// the table renames nothing.
INSTANTIATE_TEST_SUITE_P(Rules, Conversion, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Conversion, AnEmptyDocumentAnswersTheWarning) {
  // Three ways of being empty: no blocks whatever, a paragraph without runs, and a table whose
  // only cell holds blanks. All of them have to succeed with the same single warning.
  for (const auto& body : {std::string(), paragraph(""), table(row(cell(paragraph(run("  ")))))}) {
    auto result = convert_docx(package_with_body(body));
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result.value().markdown, "");
    EXPECT_EQ(result.value().warnings, std::vector<std::string>{"No readable DOCX body content was found."});
  }
}

TEST(Conversion, TheResultKeepsItsKeyOrder) {
  // ordered_json keeps keys in the order they were inserted, so the dump shows the order in which
  // the result is converted.
  nlohmann::ordered_json j = DocxImportResult{"# A", {"w"}};
  EXPECT_EQ(j.dump(), R"({"markdown":"# A","warnings":["w"]})");
}

TEST(Conversion, DeepNestingKeepsTheWordsWithoutRecursingForEver) {
  // Tables in tables, and hyperlinks in hyperlinks, far past any real document.
  std::string tables = paragraph(run("core"));
  // Each pass puts all that was built so far into the only cell of a new table, so the paragraph
  // ends up 40 tables deep.
  for (int i = 0; i < 40; ++i) tables = table(row(cell(tables)));
  // Writes all the opening tags, then the content, then all the closing tags, which gives
  // well-formed XML 5000 levels deep without wrapping a growing string again and again.
  auto nested = [](const std::string& open, const std::string& inner, const std::string& close) {
    std::string out;
    for (int i = 0; i < 5000; ++i) out += open;
    out += inner;
    for (int i = 0; i < 5000; ++i) out += close;
    return out;
  };
  std::string links = nested("<w:hyperlink>", run("deep"), "</w:hyperlink>");
  // Content controls at body level hold whole paragraphs, so this goes into the body as it is; the
  // hyperlinks are inline and are given a paragraph around them below.
  std::string controls = nested("<w:sdt><w:sdtContent>", paragraph(run("held")), "</w:sdtContent></w:sdt>");

  // The first element spells out std::pair so that the list has a type to which the other braces
  // can convert.
  for (const auto& [body, word] : {std::pair{tables, "core"}, {paragraph(links), "deep"}, {controls, "held"}}) {
    auto result = convert_docx(package_with_body(body));
    ASSERT_TRUE(result) << result.error().message;
    // Only the survival of the word is required, not the Markdown around it. The message is cut to
    // 200 characters because output from such nesting can be long.
    EXPECT_NE(result.value().markdown.find(word), std::string::npos) << result.value().markdown.substr(0, 200);
  }
}

TEST(Conversion, RefusesWhatIsNoReadableWordPackage) {
  // Apart from its DOCTYPE this is a complete document with an empty body, and the declared entity
  // is not even used, so the declaration itself has to be the ground for refusal.
  const std::string doctype =
      R"(<?xml version="1.0"?><!DOCTYPE w:document [<!ENTITY a "aaaa">]><w:document xmlns:w="w"><w:body/></w:document>)";
  struct Refusal {
    std::string bytes;
    // The beginning of the expected message. Where it stops after the colon, the detail that
    // follows is left open.
    std::string starts;
  };
  // The inputs fail at successive stages: the bytes are no archive, the main part is absent, it
  // carries a DOCTYPE, its XML is not closed, or its root is not a Word document.
  const Refusal refusals[] = {
      {"plain text, no zip", "DOCX parse failed: "},
      {testing::package_with_parts({{"word/other.xml", "<x/>"}}), "DOCX parse failed: missing part word/document.xml"},
      {testing::package_with_parts({{"word/document.xml", doctype}}), "DOCX parse failed: a DOCTYPE is not allowed"},
      {testing::package_with_parts({{"word/document.xml", "<w:document><w:body>"}}), "DOCX parse failed: "},
      {testing::package_with_parts({{"word/document.xml", "<html/>"}}), "DOCX parse failed: the main part holds no"},
  };
  for (const auto& refusal : refusals) {
    auto result = convert_docx(refusal.bytes);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message.rfind(refusal.starts, 0), 0u) << result.error().message;
  }
}

TEST(Conversion, AMainPartPastTheLimitIsRefusedWhileInflating) {
  auto bytes = package_with_body(paragraph(run(std::string(4096, 'a'))));
  // The same bytes pass with a limit of 1048576, which shows that the package is sound and that
  // the refusal below is due to the limit alone: 4096 letters cannot fit into 1024 bytes.
  EXPECT_TRUE(read_main_part(bytes, 1u << 20));
  auto refused = read_main_part(bytes, 1024);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().message.find("larger than 1024 bytes"), std::string::npos) << refused.error().message;
}

}  // namespace
}  // namespace tessmarch::docx_import

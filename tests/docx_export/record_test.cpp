/*
 * Pins which JSON records the reader takes, the exact text of its errors and the values it stores.
 * with_block(), with_run() and with_row() put the piece under test into an otherwise valid
 * document, so an error can only come from that piece; read_error() turns the exception into text
 * to compare. Each record may be an object with named keys or an array with its fields in order,
 * and the two forms have different rules for what may be left out.
 */
#include "docx_export/record.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessmarch::docx_export {
namespace {

using nlohmann::json;

// A document around one block, and a block around one run, so each case shows only
// what it is about.
json with_block(const json& block) {
  // json::array() makes the list of one explicit, since braces around a single json value can be
  // taken as a copy of it. That matters most for blocks that are themselves arrays, as in the
  // positional cases.
  return {{"title", "T"},
          {"boards", {{{"name", "B"}, {"columns", {{{"name", "C"}, {"cards", {{{"blocks", json::array({block})}}}}}}}}}}};
}
json with_run(const json& run) { return with_block({{"type", "paragraph"}, {"runs", json::array({run})}}); }
// The row is passed on as it is, so it can be an object, an array or something that is no row at
// all.
json with_row(const json& row) { return with_block({{"type", "table"}, {"rows", json::array({row})}}); }

// Returns "" when the record is accepted, so one comparison covers both outcomes. The value itself
// is thrown away; what was stored is checked by the RecordValues tests.
std::string read_error(const json& j) {
  try {
    (void)j.get<DocxExportDocument>();
    return "";
  } catch (const std::exception& e) {
    return e.what();
  }
}

struct RecordCase {
  const char* name;
  json input;
  const char* expected_error;  // "" when the record is accepted
};

// Tags are matched exactly, so "Heading" is unknown although "heading" exists. The message lists
// the tags in a fixed order, and a new kind of block would change this text.
constexpr char kUnknownVariant[] =
    "unknown variant `Heading`, expected one of `heading`, `paragraph`, `listItem`, `code`, `quote`, `table`, "
    "`image`";

// In object form unknown keys are ignored at every depth, and null counts as absent for optional
// fields only: a null date passes, a null title or a null "bold" is a type error. Fields that are
// present are checked before missing ones are reported, so {"title": 5} complains about the number
// and not about the missing boards. Leaving out a switch or a row's "header" is fine, while
// "ordered" and "level" of a list item are required.
const RecordCase kCases[] = {
    // Documents
    {"SmallestDocument", {{"title", ""}, {"boards", json::array()}}, ""},
    {"MissingTitle", {{"boards", json::array()}}, "missing field `title`"},
    {"NullTitle", {{"title", nullptr}, {"boards", json::array()}}, "invalid type: null, expected a string"},
    {"NullOptionalsAreAbsent",
     {{"title", "T"}, {"date", nullptr}, {"pageSize", nullptr}, {"template", nullptr}, {"boards", json::array()}},
     ""},
    {"TypeErrorBeforeMissingField", {{"title", 5}}, "invalid type: integer `5`, expected a string"},
    {"DocumentNotARecord", "report", "invalid type: string \"report\", expected struct DocxExportDocument"},
    {"PositionalDocument", json::array({"T", "2024-05-01", "letter", nullptr, json::array()}), ""},
    {"ShortDocument", json::array({"T"}), "invalid length 1, expected struct DocxExportDocument with 5 elements"},
    {"LongDocument", json::array({"T", nullptr, nullptr, nullptr, json::array(), 1}),
     "invalid length 6, expected fewer elements in array"},
    {"BoardWithoutColumns", {{"title", "T"}, {"boards", {{{"name", "B"}}}}}, "missing field `columns`"},
    {"ShortBoard", {{"title", "T"}, {"boards", {json::array({"B"})}}},
     "invalid length 1, expected struct DocxExportBoard with 2 elements"},
    {"ColumnWithoutName", {{"title", "T"}, {"boards", {{{"name", "B"}, {"columns", {{{"cards", json::array()}}}}}}}},
     "missing field `name`"},
    {"ShortCard",
     {{"title", "T"},
      {"boards", {{{"name", "B"}, {"columns", {{{"name", "C"}, {"cards", {json::array({"meta"})}}}}}}}}},
     "invalid length 1, expected struct DocxExportCard with 2 elements"},
    {"ExtraKeysIgnoredEverywhere",
     {{"id", 1},
      {"title", "T"},
      {"boards",
       {{{"id", "b"},
         {"name", "B"},
         {"columns",
          {{{"id", 2},
            {"name", "C"},
            {"cards", {{{"id", 3}, {"blocks", {{{"type", "paragraph"}, {"id", 4}, {"runs", json::array()}}}}}}}}}}}}}},
     ""},
    // Blocks
    {"ImageWithOnlyItsTag", with_block({{"type", "image"}}), ""},
    {"BlockWithoutTag", with_block({{"runs", json::array()}}), "missing field `type`"},
    {"EmptyPositionalBlock", with_block(json::array()), "missing field `type`"},
    {"TagsAreCaseSensitive", with_block({{"type", "Heading"}, {"level", 1}, {"runs", json::array()}}),
     kUnknownVariant},
    {"TagNotText", with_block({{"type", 3}}), "invalid type: integer `3`, expected variant identifier"},
    {"BlockNotARecord", with_block("para"),
     "invalid type: string \"para\", expected internally tagged enum DocxExportBlock"},
    {"HeadingLevel255", with_block({{"type", "heading"}, {"level", 255}, {"runs", json::array()}}), ""},
    {"HeadingLevel256", with_block({{"type", "heading"}, {"level", 256}, {"runs", json::array()}}),
     "invalid value: integer `256`, expected u8"},
    {"HeadingLevelNegative", with_block({{"type", "heading"}, {"level", -1}, {"runs", json::array()}}),
     "invalid value: integer `-1`, expected u8"},
    {"HeadingLevelFraction", with_block({{"type", "heading"}, {"level", 1.5}, {"runs", json::array()}}),
     "invalid type: floating point `1.5`, expected u8"},
    {"HeadingWithoutRuns", with_block({{"type", "heading"}, {"level", 1}}), "missing field `runs`"},
    {"PositionalHeading", with_block(json::array({"heading", 2, json::array()})), ""},
    {"ShortPositionalHeading", with_block(json::array({"heading", 2})),
     "invalid length 1, expected struct variant DocxExportBlock::Heading with 2 elements"},
    {"LongPositionalHeading", with_block(json::array({"heading", 2, json::array(), 5})),
     "invalid length 3, expected 2 elements in sequence"},
    {"ShortPositionalParagraph", with_block(json::array({"paragraph"})),
     "invalid length 0, expected struct variant DocxExportBlock::Paragraph with 1 element"},
    {"PlainListItem", with_block({{"type", "listItem"}, {"ordered", false}, {"level", 0}, {"runs", json::array()}}),
     ""},
    {"ListItemWithoutOrdered", with_block({{"type", "listItem"}, {"level", 0}, {"runs", json::array()}}),
     "missing field `ordered`"},
    {"ListItemWithoutLevel", with_block({{"type", "listItem"}, {"ordered", true}, {"runs", json::array()}}),
     "missing field `level`"},
    {"ListIdAtTheTopOfItsRange",
     with_block({{"type", "listItem"},
                 {"ordered", true},
                 {"level", 0},
                 {"listId", 18446744073709551615ull},
                 {"runs", json::array()}}),
     ""},
    {"NegativeListId",
     with_block({{"type", "listItem"}, {"ordered", true}, {"level", 0}, {"listId", -1}, {"runs", json::array()}}),
     "invalid value: integer `-1`, expected u64"},
    {"ShortPositionalListItem", with_block(json::array({"listItem", true, 0})),
     "invalid length 2, expected struct variant DocxExportBlock::ListItem with 4 elements"},
    {"CodeWithoutText", with_block({{"type", "code"}}), "missing field `text`"},
    {"ShortPositionalCode", with_block(json::array({"code"})),
     "invalid length 0, expected struct variant DocxExportBlock::Code with 1 element"},
    {"ShortPositionalQuote", with_block(json::array({"quote"})),
     "invalid length 0, expected struct variant DocxExportBlock::Quote with 1 element"},
    {"ShortPositionalTable", with_block(json::array({"table"})),
     "invalid length 0, expected struct variant DocxExportBlock::Table with 1 element"},
    {"ImageWidthAtTheTopOfItsRange", with_block({{"type", "image"}, {"widthPx", 4294967295u}}), ""},
    {"ImageWidthBeyondU32", with_block({{"type", "image"}, {"widthPx", 4294967296ull}}),
     "invalid value: integer `4294967296`, expected u32"},
    {"ImageAltNotText", with_block({{"type", "image"}, {"alt", json::array()}}),
     "invalid type: sequence, expected a string"},
    // Table rows
    {"RowWithoutHeaderIsABodyRow", with_row({{"cells", json::array()}}), ""},
    {"RowWithoutCells", with_row({{"header", true}}), "missing field `cells`"},
    {"CellNotAList", with_row({{"cells", {"text"}}}), "invalid type: string \"text\", expected a sequence"},
    {"PositionalRowWithOnlyItsHeader", with_row(json::array({true})),
     "invalid length 1, expected struct DocxExportTableRow with 2 elements"},
    // Runs
    {"EmptyTextOnly", with_run({{"text", ""}}), ""},
    {"RunWithoutText", with_run({{"bold", true}}), "missing field `text`"},
    {"NullSwitchIsRefused", with_run({{"text", "a"}, {"bold", nullptr}}), "invalid type: null, expected a boolean"},
    {"PositionalRun", with_run(json::array({"a", true, false, false, false, nullptr})), ""},
    {"EmptyPositionalRun", with_run(json::array()),
     "invalid length 0, expected struct DocxExportRun with 6 elements"},
    {"PositionalRunWithoutItsLink", with_run(json::array({"a", true})),
     "invalid length 5, expected struct DocxExportRun with 6 elements"},
    {"LongPositionalRunInsideABlock", with_run(json::array({"a", true, false, false, false, nullptr, 7})),
     "invalid length 7, expected 6 elements in sequence"},
};

// Numbers must fit the width of their field. Level 255 is read and 256 is an invalid value; a
// negative number is an invalid value too, but 1.5 is an invalid type. List ids go up to
// 18446744073709551615 and picture widths up to 4294967295, and one more than that width is
// refused.
class ReadRecord : public testing::TestWithParam<RecordCase> {};

// In array form the length in a message is the position at which reading stopped, and a block's
// tag is not counted: ["heading", 2] has length 1 of 2. For the run ["a", true] the message says
// 5, not 2, because the missing switches take their defaults and only the link in the last place
// cannot be left out.
TEST_P(ReadRecord, AcceptsOrRefusesWithTheReadersText) {
  const auto& c = GetParam();
  // Compares the full text and not just whether reading failed. Wording differs by place, too: an
  // array that is too long is described one way for the document and another way inside a block.
  EXPECT_EQ(read_error(c.input), c.expected_error);
}
INSTANTIATE_TEST_SUITE_P(Cases, ReadRecord, testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Reads one record that uses all levels, from the document down to a table cell, and checks that
// values land in the right members and that left-out ones get their defaults.
TEST(RecordValues, ObjectFormKeepsEveryValue) {
  auto document = json{{"title", "Novel"},
                       {"date", "2024-05-01"},
                       {"pageSize", "LETTER"},
                       {"template", "manuscript"},
                       {"boards",
                        {{{"name", "Act I"},
                          {"columns",
                           {{{"name", "Chapter"},
                             {"cards",
                              {{{"meta", ""},
                                {"blocks",
                                 {{{"type", "listItem"},
                                   {"ordered", true},
                                   {"level", 2},
                                   {"listId", 7},
                                   {"runs", {{{"text", "x"}, {"italic", true}, {"link", "https://e.org"}}}}},
                                  {{"type", "image"}, {"dataBase64", "AA=="}, {"widthPx", 3}, {"alt", "a"}},
                                  {{"type", "table"},
                                   {"rows", {{{"header", true}, {"cells", {{{{"text", "h"}}}}}}}}}}}}}}}}}}}}};
  auto read = document.get<DocxExportDocument>();
  EXPECT_EQ(read.title, "Novel");
  EXPECT_EQ(read.page_size, "LETTER");
  // The JSON key is "template", which is a reserved word in C++, so the member has a different
  // name.
  EXPECT_EQ(read.template_name, "manuscript");
  const auto& card = read.boards.at(0).columns.at(0).cards.at(0);
  // An empty string is kept as a value of its own and does not turn into an absent meta.
  EXPECT_EQ(card.meta, "");
  // std::get throws if the variant holds another kind, so this also checks that the tag chose the
  // right type and that the blocks kept their order.
  const auto& item = std::get<ListItemBlock>(card.blocks.at(0));
  EXPECT_TRUE(item.ordered);
  EXPECT_EQ(item.level, 2);
  EXPECT_EQ(item.list_id, 7u);
  EXPECT_TRUE(item.runs.at(0).italic);
  EXPECT_FALSE(item.runs.at(0).bold);
  EXPECT_EQ(item.runs.at(0).link, "https://e.org");
  const auto& image = std::get<ImageBlock>(card.blocks.at(1));
  // The reader keeps the base64 text as it came; decoding it is not part of reading.
  EXPECT_EQ(image.data_base64, "AA==");
  EXPECT_EQ(image.width_px, 3u);
  EXPECT_FALSE(image.height_px.has_value());
  const auto& table = std::get<TableBlock>(card.blocks.at(2));
  EXPECT_TRUE(table.rows.at(0).header);
  // A cell is itself a list of runs: the first index picks the cell and the second the run in it.
  EXPECT_EQ(table.rows.at(0).cells.at(0).at(0).text, "h");
}

// The array form has no names, so the order of the fields is the format: moving a field would
// change the meaning of records like this one without any error where the types agree.
TEST(RecordValues, PositionalFormsFillTheDeclaredFieldsInOrder) {
  // Written with json::array() at each level because a brace list made only of pairs that start
  // with a string, such as {{"B", ...}}, would become an object with the key "B".
  auto document =
      json::array({"T", nullptr, "letter", nullptr,
                   json::array({json::array({"B", json::array({json::array(
                                                      {"C", json::array({json::array(
                                                                {nullptr, json::array({json::array(
                                                                              {"listItem", false, 1, 9,
                                                                               json::array({json::array(
                                                                                   {"w", false, false, true,
                                                                                    false, nullptr})})})})})})})})})})});
  auto read = document.get<DocxExportDocument>();
  EXPECT_EQ(read.page_size, "letter");
  const auto& card = read.boards.at(0).columns.at(0).cards.at(0);
  // A null in the place of an optional field holds the position and reads as absent, where an
  // empty string would have been kept.
  EXPECT_FALSE(card.meta.has_value());
  const auto& item = std::get<ListItemBlock>(card.blocks.at(0));
  EXPECT_EQ(item.level, 1);
  // The tag comes first and is not a field, so 9 is the third field of the list item, after
  // ordered and level.
  EXPECT_EQ(item.list_id, 9u);
  // In a run the text comes first, code is the third of the four switches and the link is last;
  // the single true here would show up in another switch if their order changed.
  EXPECT_TRUE(item.runs.at(0).code);
  EXPECT_EQ(item.runs.at(0).text, "w");
}

}  // namespace
}  // namespace tessmarch::docx_export

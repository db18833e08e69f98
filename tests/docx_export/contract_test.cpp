// The records the interface's builder and types produce, read from the interface's own fixture
// files: the reader takes each, and each writes a Word file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <variant>

#include "docx_export/record.hpp"
#include "docx_export/write_docx.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::docx_export {
namespace {

using nlohmann::json;

// TESSMARCH_DOCX_CONTRACT names the directory of the fixtures. If a file cannot be opened the text
// stays empty and json::parse throws, so a missing fixture fails the test.
json contract_record(const char* name) {
  std::ifstream in(std::string(TESSMARCH_DOCX_CONTRACT) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

const ImageFileReader kNoFiles = [](const std::string&) { return std::optional<std::vector<std::uint8_t>>(); };

// The parameter is the file name of a fixture, so a new fixture only has to be added to the values
// below.
class Contract : public testing::TestWithParam<const char*> {};

TEST_P(Contract, TheReaderTakesTheRecordAndItWrites) {
  const json record = contract_record(GetParam());
  DocxExportDocument document;
  // Stops here if the reader throws; otherwise the test would go on and write an empty default
  // document.
  ASSERT_NO_THROW(document = record.get<DocxExportDocument>());
  testing_support::TempDir dir;
  auto written = write_docx_file(dir.path("out.docx"), document, kNoFiles);
  // gtest evaluates the streamed message only on failure, so error() is not touched after a
  // successful write.
  EXPECT_TRUE(written) << written.error().message;
}

INSTANTIATE_TEST_SUITE_P(InterfaceFixtures, Contract, testing::Values("manuscript.json", "record-edges.json"));

// Blocks are picked by their position, so the order within the fixture file is part of what is
// tested.
TEST(Contract, TheEdgeRecordReadsAsItsSmallestForms) {
  const auto document = contract_record("record-edges.json").get<DocxExportDocument>();
  // Page size and template name are kept exactly as written; matching them to a known size or look
  // is left to the build.
  EXPECT_EQ(document.page_size, "LETTER");
  EXPECT_EQ(document.template_name, "Manuscript");
  ASSERT_EQ(document.boards.at(0).columns.at(0).cards.size(), 2u);
  const auto& empty = document.boards[0].columns[0].cards[0];
  // An empty meta is present and empty, which is not the same as absent.
  EXPECT_EQ(empty.meta, "");
  const auto& blocks = document.boards[0].columns[0].cards[1].blocks;
  ASSERT_EQ(blocks.size(), 13u);
  EXPECT_EQ(std::get<HeadingBlock>(blocks[1]).level, 255);
  const auto& all = std::get<ParagraphBlock>(blocks[2]).runs.at(1);
  EXPECT_TRUE(all.bold && all.italic && all.code && all.strike);
  EXPECT_EQ(all.link, "https://example.org");
  EXPECT_FALSE(std::get<ListItemBlock>(blocks[3]).list_id.has_value());
  // Larger than 32 bits can hold, so it would come out changed if list ids were narrowed on the
  // way.
  EXPECT_EQ(std::get<ListItemBlock>(blocks[4]).list_id, 18446744073709u);
  const auto& rows = std::get<TableBlock>(blocks[9]).rows;
  EXPECT_FALSE(rows.at(0).header);
  EXPECT_TRUE(rows.at(1).header);
  const auto& bare = std::get<ImageBlock>(blocks[10]);
  EXPECT_FALSE(bare.path || bare.data_base64 || bare.width_px || bare.alt);
  // The largest 32-bit value must pass the reader unchanged; fitting it to the page comes later.
  EXPECT_EQ(std::get<ImageBlock>(blocks[12]).width_px, 4294967295u);
}

}  // namespace
}  // namespace tessmarch::docx_export

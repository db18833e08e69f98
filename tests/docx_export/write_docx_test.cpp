/*
 * Checks what writing a Word file leaves on disk, both when it succeeds and when it fails. The
 * writing tests each build a small document from the fixtures, pass it to write_docx_file inside a
 * temporary folder of their own, and then look at the returned error, the folder or the archive's
 * entry list. The path rule is tested by itself on plain strings, without touching the disk.
 */
#include "docx_export/write_docx.hpp"

#include <gtest/gtest.h>
#include <zip.h>

#include <cerrno>
#include <filesystem>

#include "fixtures.hpp"
#include "platform/files/fault_injecting_file_system.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::docx_export {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::TempDir;

// Answers "no image" for every path, so a picture can reach these packages only as data inside the
// record.
const ImageFileReader kNoFiles = [](const std::string&) { return std::optional<std::vector<std::uint8_t>>(); };

// Lists the entry names in archive order. ZIP_CHECKCONS adds libzip's stricter consistency checks
// on opening; a file that fails them gives a single marker name, so the caller's comparison fails
// with a readable text. zip_discard closes the archive without writing to it.
std::vector<std::string> entries(const fs::path& file) {
  int error = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive) return {"<not a ZIP package>"};
  std::vector<std::string> names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
    names.emplace_back(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0));
  zip_discard(archive);
  return names;
}

TEST(IsDocxPath, LastComponentEndsInDocxAnyCase) {
  // A bare ".docx" has no name before its extension and is refused, and an extension on a parent
  // folder does not count.
  const std::pair<const char*, bool> cases[] = {
      {"/a/report.docx", true}, {"/a/REPORT.DOCX", true}, {"/a/report.Docx", true}, {"/a/report.doc", false},
      {"/a/report.docx.txt", false}, {"/a/.docx", false}, {"/a/docx", false}, {"/a.docx/report", false},
  };
  for (const auto& [path, accepted] : cases) EXPECT_EQ(is_docx_path(path), accepted) << path;
}

TEST(WriteDocxFile, WritesAWholePackage) {
  TempDir dir;
  auto document = testing_fixtures::document_with(
      {{{"type", "image"}, {"dataBase64", testing_fixtures::base64(testing_fixtures::png_bytes(2, 2))}}});
  ASSERT_TRUE(write_docx_file(dir.path("out.DOCX"), document, kNoFiles));
  // Comparing vectors fixes the order of the parts as well as their names; the media entry comes
  // from the one image block.
  EXPECT_EQ(entries(dir.path("out.DOCX")),
            (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "word/document.xml",
                                      "word/_rels/document.xml.rels", "word/styles.xml", "word/numbering.xml",
                                      "word/header1.xml", "word/footer1.xml", "word/media/image1.png"}));
}

TEST(WriteDocxFile, AWrongExtensionWritesNothing) {
  TempDir dir;
  auto written = write_docx_file(dir.path("out.doc"), testing_fixtures::document_with(json::array()), kNoFiles);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message, kNotDocx);
  // An empty folder shows that no temporary file was left either.
  EXPECT_TRUE(fs::is_empty(dir.root()));
}

TEST(WriteDocxFile, AFailedWriteLeavesTheEarlierExportWhole) {
  TempDir dir;
  const auto target = dir.path("book.docx");
  ASSERT_TRUE(write_docx_file(target, testing_fixtures::document_with(json::array()), kNoFiles));
  const auto before = dir.read("book.docx");
  files::FaultInjectingFileSystem failing;
  failing.fail_writes_after(100, ENOSPC);
  // The second document differs from the first, so unchanged bytes further down prove that the
  // earlier export survived.
  auto written = write_docx_file(target, testing_fixtures::document_with({{{"type", "code"}, {"text", "new"}}}),
                                 kNoFiles, failing);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message, "Failed to create " + target.string() + ": No space left on device");
  EXPECT_EQ(dir.read("book.docx"), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.root()), fs::directory_iterator()), 1) << "no temporary left";
}

TEST(WriteDocxFile, AMissingFolderIsTold) {
  TempDir dir;
  const auto target = dir.path("missing/book.docx");
  auto written = write_docx_file(target, testing_fixtures::document_with(json::array()), kNoFiles);
  ASSERT_FALSE(written);
  // The message names the path the caller asked for, and the missing folder is not created on the
  // way.
  EXPECT_EQ(written.error().message, "Failed to create " + target.string() + ": No such file or directory");
}

}  // namespace
}  // namespace tessmarch::docx_export

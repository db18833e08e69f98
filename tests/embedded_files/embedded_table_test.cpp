/*
 * Checks the embedded file table from collecting a folder's files, through compressing them and
 * generating the table's source, to looking a path up again. The lookup tests build their table in
 * memory with SmallTable, using the same compress_for_table that the generator test compares its
 * blob with. The remaining tests cover the script hashes for the content security policy and the
 * order and errors of collecting from a temporary folder.
 */
#include "embedded_files/embedded_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "embedded_files/table_builder.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::embedded_files {
namespace {

using testing_support::TempDir;

// A table built the way the program's is: rows sorted by path, each compressed on its own.
class SmallTable {
 public:
  explicit SmallTable(std::vector<SourceFile> files) {
    // Sorting happens before compression, so the index taken by compressed() follows path order
    // and not the order in which the test listed its files.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    for (auto& file : files) storage_.push_back({file.path, compress_for_table(file.content, 5)});
    for (const auto& [path, data] : storage_) rows_.push_back({path, data});
  }
  EmbeddedTable table() const { return {rows_, {}}; }
  std::string& compressed(std::size_t i) { return storage_[i].second; }
  // Rows are made from the strings in storage_, so a test that changes one through compressed()
  // has to call this before it takes a table.
  void refresh() {
    rows_.clear();
    for (const auto& [path, data] : storage_) rows_.push_back({path, data});
  }

 private:
  std::vector<std::pair<std::string, std::string>> storage_;
  std::vector<EmbeddedRow> rows_;
};

// Gives about 650 kB of very regular text, from "export const value0 = 0;" to "export const
// value19999 = 139993;", which compresses to a small part of that size.
std::string big_script() {
  std::string text;
  for (int i = 0; i < 20'000; ++i) text += "export const value" + std::to_string(i) + " = " + std::to_string(i * 7) + ";\n";
  return text;
}

TEST(LookupEmbeddedFile, AnswersExactPathsWithTheirWholeContent) {
  const std::string script = big_script();
  SmallTable files({{"/index.html", "<!doctype html><title>VantreQuill:Tessmarch</title>"},
                    {"/assets/index-abc.js", script},
                    {"/fonts/custom/fonts.json", "[]"},
                    {"/fonts/noto-sans/LICENSE", ""}});
  auto table = files.table();
  EXPECT_EQ(lookup_embedded_file(table, "/index.html"), "<!doctype html><title>VantreQuill:Tessmarch</title>");
  // Much larger than its compressed form: the buffer has to grow while decoding.
  EXPECT_EQ(lookup_embedded_file(table, "/assets/index-abc.js"), script);
  EXPECT_EQ(lookup_embedded_file(table, "/fonts/custom/fonts.json"), "[]");
  // An empty file is still found: an optional without a value would not compare equal to the empty
  // string.
  EXPECT_EQ(lookup_embedded_file(table, "/fonts/noto-sans/LICENSE"), "");
}

TEST(LookupEmbeddedFile, FindsNothingForPathsThatAreNotExactlyInTheTable) {
  SmallTable files({{"/index.html", "entry"}, {"/assets/a.js", "a"}, {"/assets/c.js", "c"}});
  auto table = files.table();
  // The paths aim at the edges of a search in sorted rows: "/assets/b.js" falls between two
  // entries, "/assets/a.j" is a prefix of one, the empty path sorts before them all and "/zzz"
  // after them. The others show that case, the leading slash and a query are not forgiven.
  for (const char* path : {"/INDEX.HTML", "index.html", "/index.html?doc=1", "/assets/b.js", "/assets/a.j",
                           "/assets/a.js/", "", "/", "/zzz"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(lookup_embedded_file(table, path), std::nullopt);
  }
  EXPECT_EQ(lookup_embedded_file(EmbeddedTable{}, "/index.html"), std::nullopt);
}

// Each row is damaged in a different way, and each must give no value rather than part of a file.
// The indexes rely on the three paths already being in sorted order.
TEST(LookupEmbeddedFile, TreatsDamagedDataAsAbsent) {
  SmallTable files({{"/a.js", big_script()}, {"/b.js", big_script()}, {"/index.html", "entry"}});
  files.compressed(0).resize(files.compressed(0).size() / 2);  // cut short
  files.compressed(1) += "trailing";                            // bytes after the stream's end
  files.compressed(2) = "not brotli at all";
  files.refresh();
  auto table = files.table();
  EXPECT_EQ(lookup_embedded_file(table, "/a.js"), std::nullopt);
  EXPECT_EQ(lookup_embedded_file(table, "/b.js"), std::nullopt);
  EXPECT_EQ(lookup_embedded_file(table, "/index.html"), std::nullopt);
}

// Four of the seven files are scripts, by the endings .js and .mjs; the style sheet, the page and
// the JSON file add no hash. The two equal scripts keep one hash each, so the count stays tied to
// the number of scripts.
TEST(CspSourceHashes, HashEveryScriptSortedAndKeepEqualFilesTwice) {
  std::vector<SourceFile> files{{"/assets/b.js", "console.log(1)"},
                                {"/assets/pdf.worker.mjs", "self.onmessage = null"},
                                {"/assets/copy-1.js", "same"},
                                {"/assets/copy-2.js", "same"},
                                {"/assets/index.css", "body{}"},
                                {"/index.html", "<html>"},
                                {"/assets/x.json", "{}"}};
  auto hashes = csp_source_hashes(files);
  ASSERT_EQ(hashes.size(), 4u);
  EXPECT_TRUE(std::is_sorted(hashes.begin(), hashes.end()));
  EXPECT_EQ(std::count(hashes.begin(), hashes.end(), csp_source_hash("same")), 2);
  for (const auto& hash : hashes) {
    // A SHA-256 digest has 32 bytes, which is 44 characters in base64. With the 8 of 'sha256- and
    // the closing quote that makes 53.
    EXPECT_EQ(hash.size(), 53u) << hash;
    EXPECT_TRUE(hash.starts_with("'sha256-") && hash.ends_with("'")) << hash;
  }
  // The well-known digest of the empty text.
  EXPECT_EQ(csp_source_hash(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
}

// Byte order puts capitals before small letters, so "Index-B.js" comes before "index-a.js", and
// "Grüße.woff2" before "custom" because of its G. An order that follows a locale could differ
// between machines.
TEST(CollectInterfaceFiles, GivesEveryFileWithTablePathsInByteOrder) {
  TempDir dist;
  dist.write("index.html", "entry");
  dist.write("assets/Index-B.js", "upper");
  dist.write("assets/index-a.js", "lower");
  dist.write("fonts/custom/ia-fonts/LICENSE.md", "license");
  dist.write("fonts/Grüße.woff2", "umlaut");
  auto files = collect_interface_files(dist.root());
  ASSERT_TRUE(files) << files.error().message;
  std::vector<std::string> paths;
  for (const auto& file : *files) paths.push_back(file.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"/assets/Index-B.js", "/assets/index-a.js",
                                             "/fonts/Grüße.woff2", "/fonts/custom/ia-fonts/LICENSE.md",
                                             "/index.html"}));
  EXPECT_EQ(files->back().content, "entry");
}

TEST(CollectInterfaceFiles, RefusesAFolderWithoutTheEntryPage) {
  TempDir dist;
  dist.write("assets/a.js", "a");
  auto files = collect_interface_files(dist.root());
  ASSERT_FALSE(files);
  EXPECT_NE(files.error().message.find("has no index.html"), std::string::npos);
  // A folder that does not exist is reported as an error too, not as an empty list.
  EXPECT_FALSE(collect_interface_files(dist.path("missing")));
}

TEST(GenerateTable, PlacesEveryRowInTheBlobInPathOrder) {
  std::vector<SourceFile> files{{"/a.js", "first"}, {"/index.html", "entry"}};
  auto generated = generate_table(files, "/tmp/interface \"table\".bin", 5, 2);
  // The blob is the compressed files end to end with nothing between them. The level must be the 5
  // passed to generate_table, or the bytes would differ.
  EXPECT_EQ(generated.blob, compress_for_table("first", 5) + compress_for_table("entry", 5));
  // The first row starts at offset 0 of the blob.
  EXPECT_NE(generated.source.find("{\"/a.js\", 0, "), std::string::npos);
  // The blob's path survives two levels of quoting: C++ literal, then assembler string.
  EXPECT_NE(generated.source.find(R"(.incbin \"/tmp/interface \\\"table\\\".bin\")"), std::string::npos);
  EXPECT_NE(generated.source.find(csp_source_hash("first")), std::string::npos);
}

}  // namespace
}  // namespace tessmarch::embedded_files

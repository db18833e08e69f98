// Reading documents: the elapsed-time format, the snapshot job with its grants and
// log lines, and the raw bytes of a picked file.
#include "document_io/reads.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures.hpp"
#include "support/temp_dir.hpp"
#include "support/test_app.hpp"

namespace tessmarch::document_io {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::TempDir;
using testing_support::TestApp;

// Checks reading from the duration text in the log up to the app's access grants. ReadTest gives
// each test a temporary folder and an app, calls a read function, then asks two separate scopes,
// asset protocol and file access, what was opened. read_document_job is called directly for
// content and grants, read_file_snapshot for the log lines around a read, and read_file_bytes for
// raw bytes. The order of grant and read differs: a document keeps its grant when the read fails,
// while picked bytes are granted after success.
TEST(FormatElapsed, LargestUnitWithEverySignificantDigit) {
  struct Case {
    std::chrono::nanoseconds value;
    const char* text;
  };
  // The unit is the largest that gives at least 1, and trailing zeros are dropped: 12'500'000 ns
  // is 12.5 ms, while 870 µs stays below 1 ms and keeps its unit. Zeros inside the fraction stay,
  // so one second plus 42 µs is 1.000042s. Zero falls to ns.
  const Case kCases[] = {
      {12'500'000ns, "12.5ms"}, {3s, "3s"}, {870us, "870µs"}, {1'000'042'000ns, "1.000042s"},
      {999ns, "999ns"},         {0ns, "0ns"}, {30'000'000'001ns, "30.000000001s"}, {1ms, "1ms"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(format_elapsed(c.value), c.text);
  }
}

class ReadTest : public ::testing::Test {
 protected:
  bool asset_allowed(const fs::path& p) { return app_.handle().shell().access_scopes().asset_protocol().is_allowed(p); }
  bool file_allowed(const fs::path& p) { return app_.handle().shell().access_scopes().file_access()->is_allowed(p); }
  TempDir dir_;
  TestApp app_;
};

TEST_F(ReadTest, ReadsGrantsTheFileItsAssetsAndForMarkdownItsFolderEntry) {
  // The upper-case extension shows that the Markdown check ignores case, since the folder entry is
  // granted below.
  auto doc = dir_.write("notes.MD", "# Notes\n");
  // The assets folder is matched to the document by its stem: notes.MD goes with assets/doc-notes.
  dir_.write("assets/doc-notes/pic.png", "x");
  dir_.write("neighbour.md", "n");
  auto read = read_document_job(app_.handle(), DocumentHandle::from_path("file://" + doc.string()));
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read->content, "# Notes\n");
  EXPECT_TRUE(same_revision(read->revision, {std::nullopt, 8, sha256_hex("# Notes\n")}));
  EXPECT_TRUE(asset_allowed(doc));
  EXPECT_TRUE(asset_allowed(dir_.path("assets/doc-notes/pic.png")));
  // The file scope gets the folder itself, not its contents: neighbour.md stays closed, and the
  // asset scope does not get the folder at all.
  EXPECT_TRUE(file_allowed(dir_.root()));
  EXPECT_FALSE(asset_allowed(dir_.root()));
  EXPECT_FALSE(file_allowed(dir_.path("neighbour.md")));
}

TEST_F(ReadTest, OtherExtensionsDoNotOpenTheFolderEntry) {
  auto doc = dir_.write("notes.markdown", "x");
  ASSERT_TRUE(read_document_job(app_.handle(), DocumentHandle::from_path(doc.string())));
  EXPECT_FALSE(file_allowed(dir_.root()));
}

TEST_F(ReadTest, AFailedReadIsNamedYetTheGrantStands) {
  // A folder with a document's name passes the extension check but fails as a file, which
  // separates the grant from the read.
  fs::create_directory(dir_.path("folder.md"));
  auto read = read_document_job(app_.handle(), DocumentHandle::from_path(dir_.path("folder.md").string()));
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().message, fmt::format("read_file_content failed for {}: The project path is not a regular file",
                                              dir_.path("folder.md").string()));
  EXPECT_TRUE(asset_allowed(dir_.path("folder.md")));
}

TEST_F(ReadTest, TheGatedReadLogsOpeningAndOpened) {
  auto doc = dir_.write("a.md", "hello");
  // The capture has to exist before the read, or the opening line would be missed.
  testing::LogCapture log("tessmarch::document_io");
  ASSERT_TRUE(read_file_snapshot(app_.handle(), DocumentHandle::from_path(doc.string())));
  auto lines = log.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "info Opening project " + doc.string());
  // The elapsed time varies from run to run, so just the text before it is compared.
  EXPECT_TRUE(lines[1].starts_with("info Opened project " + doc.string() + ": 5 bytes in ")) << lines[1];
}

TEST_F(ReadTest, AFailedGatedReadLogsAWarningWithTheLabelAsReceived) {
  testing::LogCapture log("tessmarch::document_io");
  // The log keeps %20 as received, while the error names the decoded path, My Missing.md.
  const std::string url = "file://" + dir_.path("My%20Missing.md").string();
  auto read = read_file_snapshot(app_.handle(), DocumentHandle::from_path(url));
  ASSERT_FALSE(read);
  auto lines = log.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[1].starts_with("warning Could not open project " + url + " after ")) << lines[1];
  EXPECT_TRUE(lines[1].ends_with(": " + read.error().message)) << lines[1];
  EXPECT_NE(read.error().message.find("My Missing.md: No such file or directory"), std::string::npos);
}

TEST_F(ReadTest, BytesOfAPickedFileAreGrantedOnlyOnceRead) {
  // The explicit length of 3 is needed because the data starts with a zero byte, where a plain C
  // string would end. The last byte must come back as 255, not as a negative char.
  auto file = dir_.write("cue.ogg", std::string("\0\x01\xFF", 3));
  auto bytes = read_file_bytes(app_.handle(), file.string());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{0, 1, 255}));
  EXPECT_TRUE(asset_allowed(file));

  auto missing = read_file_bytes(app_.handle(), dir_.path("missing.ogg").string());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message,
            fmt::format("Failed to read {}: No such file or directory", dir_.path("missing.ogg").string()));
  EXPECT_FALSE(asset_allowed(dir_.path("missing.ogg")));
}

TEST_F(ReadTest, BytesRefuseARelativePathAndWhatIsNotARegularFile) {
  EXPECT_EQ(read_file_bytes(app_.handle(), "cue.ogg").error().message,
            "Failed to read cue.ogg: the path is not absolute");
  // A plain blocking open of a FIFO with no writer would wait forever, so this also shows that the
  // refusal comes without hanging.
  ASSERT_EQ(::mkfifo(dir_.path("pipe").c_str(), 0600), 0);
  EXPECT_EQ(read_file_bytes(app_.handle(), dir_.path("pipe").string()).error().message,
            fmt::format("Failed to read {}: The project path is not a regular file", dir_.path("pipe").string()));
  EXPECT_FALSE(asset_allowed(dir_.path("pipe")));
}

}  // namespace
}  // namespace tessmarch::document_io

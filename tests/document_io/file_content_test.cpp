// Whole-file reads and writes: what is read, what a write keeps, and that a
// failure at any step leaves the old file byte for byte.
#include "document_io/file_content.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "fixtures.hpp"
#include "platform/files/fault_injecting_file_system.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::document_io {
namespace {

namespace fs = std::filesystem;
using files::FaultInjectingFileSystem;
using files::FileOp;
using testing_support::TempDir;

// Folds a result into one string, so a single comparison checks both success and content. On
// failure a test shows the error's message instead of just false.
std::string text_of(const Result<std::string>& r) { return r ? *r : "error: " + r.error().message; }

TEST(ReadFileContent, ReadsTheTextExactlyAsStored) {
  TempDir dir;
  // A byte order mark and both kinds of line end: none may be stripped or converted, or saving
  // unchanged text would alter the file.
  const std::string text = "\xEF\xBB\xBF# Novel\r\nline\n";
  dir.write("a.md", text);
  EXPECT_EQ(text_of(read_file_content(dir.path("a.md"))), text);
  // An empty file is a successful read of empty text, not an error.
  dir.write("empty.md", "");
  EXPECT_EQ(text_of(read_file_content(dir.path("empty.md"))), "");
}

TEST(ReadFileContent, FollowsALinkToARegularFile) {
  TempDir dir;
  dir.write("real.md", "real");
  fs::create_symlink(dir.path("real.md"), dir.path("link.md"));
  EXPECT_EQ(text_of(read_file_content(dir.path("link.md"))), "real");
}

TEST(ReadFileContent, RefusesWhatIsNotARegularUtf8File) {
  TempDir dir;
  fs::create_directory(dir.path("folder.md"));
  ASSERT_EQ(::mkfifo(dir.path("pipe.md").c_str(), 0600), 0);
  // In UTF-8 the byte E9 opens a three-byte character, and here nothing follows it.
  dir.write("latin1.md", "Caf\xE9");
  EXPECT_EQ(text_of(read_file_content(dir.path("folder.md"))), "error: The project path is not a regular file");
  // Never opened: opening a pipe would wait for a writer for ever.
  EXPECT_EQ(text_of(read_file_content(dir.path("pipe.md"))), "error: The project path is not a regular file");
  EXPECT_EQ(text_of(read_file_content(dir.path("latin1.md"))), "error: stream did not contain valid UTF-8");
  EXPECT_EQ(text_of(read_file_content(dir.path("missing.md"))), "error: No such file or directory");
}

// Large documents are read, checked and hashed piece by piece: a character cut by
// a piece's end, a bad byte far in, and the revision equal to one of the whole text.
TEST(ReadContentWithRevision, LargeTextsAcrossPieces) {
  TempDir dir;
  // Exactly three times 128 KiB, so a text can end on a piece's edge. Adding "b" leaves one byte
  // over.
  const std::string ascii(3 * 128 * 1024, 'a');
  std::string mixed;
  while (mixed.size() < 600 * 1024) mixed += "Stra\xC3\x9F" "e \xF0\x9F\x93\x96 caf\xC3\xA9\n";
  // The last text puts the three-byte euro sign at offset 131071, so a cut at 131072 parts its
  // first byte from the other two. In the mixed text each line has 19 bytes, and 131072 leaves 10
  // on division by 19, which cuts the four-byte character at offsets 8 to 11 in half.
  for (const auto& text : {ascii, ascii + "b", mixed, std::string(128 * 1024 - 1, 'a') + "\xE2\x82\xAC"}) {
    dir.write("big.md", text);
    auto read = read_content_with_revision(dir.path("big.md"));
    ASSERT_TRUE(read) << read.error().message;
    // Compared inside EXPECT_TRUE so that a failure does not print hundreds of kilobytes.
    EXPECT_TRUE(read->content == text);
    EXPECT_EQ(read->revision, *compute_revision(dir.path("big.md"), text));
    EXPECT_TRUE(read_file_content(dir.path("big.md")).has_value());
  }
  // The bad byte comes after 384 KiB of good text, so checking only the beginning would miss it.
  dir.write("bad.md", ascii + "\xE9" + ascii);
  // Reading with a revision puts the operation and the path before the message, while
  // read_file_content gives the bare reason.
  EXPECT_EQ(read_content_with_revision(dir.path("bad.md")).error().message,
            "read_file_content failed for " + dir.path("bad.md").string() + ": stream did not contain valid UTF-8");
  // A character left open at a piece's end may still be completed, but one left open at the end of
  // the file has to be refused.
  dir.write("cut.md", ascii + "\xE2\x82");
  EXPECT_EQ(text_of(read_file_content(dir.path("cut.md"))), "error: stream did not contain valid UTF-8");
}

TEST(Utf8, RefusesOverlongFormsSurrogatesAndTruncation) {
  // The literal is split after 9F because a hex escape takes in every hex digit that follows, and
  // the "e" would be one of them.
  EXPECT_TRUE(is_valid_utf8("Stra\xC3\x9F" "e \xF0\x9F\x93\x96"));
  // In order: a slash in two bytes and in three, the surrogate U+D800, U+110000 just past the last
  // code point, a character cut short, and a continuation byte alone.
  for (std::string bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80"})
    EXPECT_FALSE(is_valid_utf8(bad));
  // The lossy form replaces the bad byte with U+FFFD, which is EF BF BD in UTF-8, and keeps the
  // text around it.
  EXPECT_EQ(lossy_utf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
}

TEST(WriteFileContent, ReplacesTheContentKeepingModeAndLeavesNoTemporaryFile) {
  TempDir dir;
  // The old text is longer than the new, so any remains of it would show. The mode 0640 differs
  // from the 0644 of a newly created file, so it has to be carried over.
  auto file = dir.write("novel.md", "old content that is longer");
  ::chmod(file.c_str(), 0640);
  ASSERT_TRUE(write_file_content(file, "new"));
  EXPECT_EQ(dir.read("novel.md"), "new");
  EXPECT_EQ(testing::mode_of(file), 0640u);
  EXPECT_EQ(testing::entries_of(dir.root()), std::vector<std::string>{"novel.md"});
}

TEST(WriteFileContent, ReplacesTheFileALinkPointsToAndKeepsTheLink) {
  TempDir dir;
  dir.write("real/novel.md", "old");
  // The target is relative to the link's own folder. Replacing the link itself would leave the
  // real file old and turn the link into a regular file.
  fs::create_symlink("real/novel.md", dir.path("link.md"));
  ASSERT_TRUE(write_file_content(dir.path("link.md"), "new"));
  EXPECT_TRUE(fs::is_symlink(dir.path("link.md")));
  EXPECT_EQ(dir.read("real/novel.md"), "new");
  EXPECT_EQ(testing::entries_of(dir.path("real")), std::vector<std::string>{"novel.md"});
}

TEST(WriteFileContent, CreatesAMissingFileButNoMissingFolder) {
  TempDir dir;
  ::mode_t old_mask = ::umask(022);
  ASSERT_TRUE(write_file_content(dir.path("new.md"), "x"));
  ::umask(old_mask);
  // With the mask at 022 a new file gets 0666 less 022, which is 0644. The mask belongs to the
  // whole process, so it is put back before any check.
  EXPECT_EQ(testing::mode_of(dir.path("new.md")), 0644u);
  auto missing = write_file_content(dir.path("no/folder.md"), "x");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "No such file or directory");
  EXPECT_FALSE(fs::exists(dir.path("no")));
}

TEST(WriteFileContent, RefusesAFolderInTheWay) {
  TempDir dir;
  fs::create_directory(dir.path("folder.md"));
  auto written = write_file_content(dir.path("folder.md"), "x");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message, "Is a directory");
}

struct StepFault {
  const char* name;
  FileOp op;
  int error;
};

// These steps all come before the new text takes the old file's place, so a failure in any of them
// has to leave the old file whole. The folder flush comes after the rename and has its own test
// below.
constexpr StepFault kSteps[] = {
    {"OpenTemporaryPermissionDenied", FileOp::kOpen, EACCES},
    {"SetModeFails", FileOp::kSetMode, EIO},
    {"WriteDiskFull", FileOp::kWrite, ENOSPC},
    {"FlushFails", FileOp::kSync, EIO},
    {"CloseFails", FileOp::kClose, EIO},
    {"RenamePermissionDenied", FileOp::kRename, EACCES},
};

class WriteFileContentFault : public ::testing::TestWithParam<StepFault> {};

TEST_P(WriteFileContentFault, LeavesTheOldFileIntactAndNoTemporary) {
  TempDir dir;
  const std::string old_text(64 * 1024, 'o');
  auto file = dir.write("novel.md", old_text);
  FaultInjectingFileSystem fake;
  fake.fail(GetParam().op, GetParam().error);
  // The new text is longer and of another letter, so a partial overwrite of the old file would be
  // noticed.
  auto written = write_file_content(file, std::string(128 * 1024, 'n'), fake);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message, files::io_error(GetParam().error).message);
  EXPECT_EQ(dir.read("novel.md"), old_text);
  // A failed write also has to remove its temporary file, whichever step failed.
  EXPECT_EQ(testing::entries_of(dir.root()), std::vector<std::string>{"novel.md"});
}

INSTANTIATE_TEST_SUITE_P(Steps, WriteFileContentFault, ::testing::ValuesIn(kSteps),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(WriteFileContentFaults, DiskFullPartWayLeavesTheOldFile) {
  TempDir dir;
  auto file = dir.write("novel.md", "the old text");
  FaultInjectingFileSystem fake;
  // The first 1000 of 5000 bytes are accepted before the disk is full, so a partly written
  // temporary file has to be cleaned up, not just an empty one.
  fake.fail_writes_after(1000, ENOSPC);
  auto written = write_file_content(file, std::string(5000, 'n'), fake);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message, "No space left on device");
  EXPECT_EQ(dir.read("novel.md"), "the old text");
  EXPECT_EQ(testing::entries_of(dir.root()), std::vector<std::string>{"novel.md"});
}

TEST(WriteFileContentFaults, FolderFlushFailureAfterTheRenameReportsWithTheNewContentWhole) {
  TempDir dir;
  auto file = dir.write("novel.md", "old");
  FaultInjectingFileSystem fake;
  // By the time the folder is flushed the rename is done. The write reports failure although the
  // new text is in place, so an error does not prove that the old content is still there.
  fake.fail(FileOp::kSyncDir, EIO);
  auto written = write_file_content(file, "new", fake);
  ASSERT_FALSE(written);
  EXPECT_EQ(dir.read("novel.md"), "new");
}

TEST(WriteNewFileContent, RefusesAnyExistingEntryAndChangesNothing) {
  TempDir dir;
  dir.write("taken.md", "keep");
  // The link's target does not exist. A test that follows links would call the name free, and a
  // write through it would create elsewhere.md.
  fs::create_symlink(dir.path("elsewhere.md"), dir.path("dangling.md"));
  EXPECT_EQ(write_new_file_content(dir.path("taken.md"), "x").error().message, "File exists");
  EXPECT_EQ(write_new_file_content(dir.path("dangling.md"), "x").error().message, "File exists");
  EXPECT_EQ(dir.read("taken.md"), "keep");
  EXPECT_FALSE(fs::exists(dir.path("elsewhere.md")));
  ASSERT_TRUE(write_new_file_content(dir.path("fresh.md"), "fresh"));
  EXPECT_EQ(dir.read("fresh.md"), "fresh");
}

TEST(WriteNewFileContent, AFailedWriteLeavesNoHalfFile) {
  TempDir dir;
  FaultInjectingFileSystem fake;
  // The file can take three bytes before the error. Without removal, a half-written copy would
  // stay and block the next attempt with "File exists".
  fake.fail_writes_after(3, ENOSPC);
  EXPECT_FALSE(write_new_file_content(dir.path("copy.md"), "longer than three", fake));
  EXPECT_FALSE(fs::exists(dir.path("copy.md")));
}

TEST(WriteExternalBytes, ReplacesWithTheBytes) {
  TempDir dir;
  dir.write("img.png", "old");
  // Zero, a byte that is not valid UTF-8, and both line-end characters: bytes have to pass without
  // a text check or conversion.
  const std::vector<std::uint8_t> bytes{0, 255, 10, 13};
  ASSERT_TRUE(write_external_bytes(dir.path("img.png"), bytes));
  EXPECT_EQ(dir.read("img.png"), std::string("\0\xFF\n\r", 4));
}

}  // namespace
}  // namespace tessmarch::document_io

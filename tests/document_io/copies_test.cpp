// Read-only copies and duplicates: their names, what they carry along, and that a
// duplicate that cannot finish leaves nothing behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "document_io/copies.hpp"
#include "document_io/duplicates.hpp"
#include "fixtures.hpp"
#include "platform/files/fault_injecting_file_system.hpp"
#include "support/temp_dir.hpp"
#include "support/test_app.hpp"

namespace tessmarch::document_io {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Checks two ways of making a new file beside a document: read-only copies, named from stem,
// timestamp and extension, and duplicates, which also bring along the side file and the asset
// folder. Both write the text they are given and leave the source alone. The tests compare
// directory listings after a failure, because a half-made result must not remain. Two tests go
// through a TestApp, to see that the new files are also opened to the asset protocol.
const UnixClock kClock = [] { return std::uint64_t{1'740'924'189}; };  // 2025-03-02T14:03:09Z

// Each row gives the label of the test case, the source's file name, the timestamp as the caller
// passes it and the file name expected.
struct CopyNameCase {
  const char* name;
  const char* source;
  const char* timestamp;
  const char* copy;
};

// Blanks, colons and dots are dropped from the timestamp, while hyphens and underscores stay. If
// nothing is left, as with ": .", the time of kClock is used in the same form as the first row. A
// missing or empty extension becomes md, and a leading dot belongs to the stem.
constexpr CopyNameCase kCopyNames[] = {
    {"LocalTimeFormPassesUnchanged", "Novel.md", "2025-03-02_14-03-09", "Novel.readonly-copy.2025-03-02_14-03-09.md"},
    {"BlankAndColonsDropped", "Novel.md", "2025-03-02 14:03:09", "Novel.readonly-copy.2025-03-02140309.md"},
    {"EmptyFallsBackToUtc", "Novel.md", "", "Novel.readonly-copy.2025-03-02_14-03-09.md"},
    {"PunctuationOnlyFallsBackToUtc", "Novel.md", ": .", "Novel.readonly-copy.2025-03-02_14-03-09.md"},
    {"OtherExtensionKept", "notes.txt", "t", "notes.readonly-copy.t.txt"},
    {"NoExtensionGetsMd", "notes", "t", "notes.readonly-copy.t.md"},
    {"TrailingDotGetsMd", "notes.", "t", "notes.readonly-copy.t.md"},
    {"LeadingDotIsStem", ".notes", "t", ".notes.readonly-copy.t.md"},
};

class ReadOnlyCopyName : public ::testing::TestWithParam<CopyNameCase> {};

TEST_P(ReadOnlyCopyName, IsBuiltFromStemTimestampAndExtension) {
  TempDir dir;
  // The source is never written to disk here, so the name must come from the path alone.
  auto copy = build_read_only_copy_path(dir.path(GetParam().source), GetParam().timestamp,
                                        files::real_file_system(), kClock);
  ASSERT_TRUE(copy) << copy.error().message;
  EXPECT_EQ(copy->filename(), GetParam().copy);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadOnlyCopyName, ::testing::ValuesIn(kCopyNames),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ReadOnlyCopy, NumbersFurtherCopiesAndCountsADanglingLinkAsTaken) {
  TempDir dir;
  auto source = dir.write("Novel.md", "x");
  dir.write("Novel.readonly-copy.t.md", "first");
  // The link's target does not exist, so a plain existence check that follows links would call t-1
  // free. It has to count as taken, which makes t-2 the first free name.
  fs::create_symlink(dir.path("nowhere"), dir.path("Novel.readonly-copy.t-1.md"));
  auto copy = build_read_only_copy_path(source, "t");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->filename(), "Novel.readonly-copy.t-2.md");
}

TEST(ReadOnlyCopy, GivesUpAfterAThousandNames) {
  TempDir dir;
  auto source = dir.write("Novel.md", "x");
  dir.write("Novel.readonly-copy.t.md", "");
  // Together with the unnumbered name this fills a thousand names, the last being t-999, and the
  // search must end in an error instead of going on to t-1000.
  for (int n = 1; n <= 999; ++n) dir.write(fmt::format("Novel.readonly-copy.t-{}.md", n), "");
  EXPECT_EQ(build_read_only_copy_path(source, "t").error().message,
            "Could not find an available read-only copy filename");
}

TEST(ReadOnlyCopy, WritesTheTextAsANewFileAndGrantsIt) {
  TempDir dir;
  auto source = dir.write("Novel.md", "source stays");
  testing_support::TestApp app;
  auto snapshot = save_read_only_copy(app.handle(), DocumentHandle::from_path(source.string()), "window text",
                                      "2025-03-02_14-03-09");
  ASSERT_TRUE(snapshot) << snapshot.error().message;
  auto copy = dir.path("Novel.readonly-copy.2025-03-02_14-03-09.md");
  EXPECT_EQ(snapshot->handle, DocumentHandle::from_path(copy.string()));
  EXPECT_EQ(snapshot->content, "window text");
  // The hash is that of the text passed in, which differs from the source on disk, so the snapshot
  // must describe the copy.
  EXPECT_EQ(snapshot->revision.hash, sha256_hex("window text"));
  EXPECT_EQ(dir.read("Novel.md"), "source stays");
  // Without this grant the app could not show the copy through the asset protocol.
  EXPECT_TRUE(app.handle().shell().access_scopes().asset_protocol().is_allowed(copy));
}

TEST(ReadOnlyCopy, AFailedWriteIsNamedAndLeavesNothing) {
  TempDir dir;
  auto source = dir.write("Novel.md", "x");
  testing_support::TestApp app;
  files::FaultInjectingFileSystem fake;
  fake.fail_writes_after(2, ENOSPC);
  auto snapshot = save_read_only_copy(app.handle(), DocumentHandle::from_path(source.string()), "long text", "t", fake);
  ASSERT_FALSE(snapshot);
  EXPECT_EQ(snapshot.error().message, fmt::format("write_new_file_content failed for {}: No space left on device",
                                                  dir.path("Novel.readonly-copy.t.md").string()));
  // The target name was free before the call, so the new file must be removed again when its write
  // fails.
  EXPECT_EQ(testing::entries_of(dir.root()), std::vector<std::string>{"Novel.md"});
}

class DuplicateTest : public ::testing::Test {
 protected:
  TempDir dir_;
  // The content differs from every text the tests pass, so a duplicate made from the file on disk
  // instead of the given text would be noticed.
  fs::path source_ = dir_.write("Novel.md", "source bytes");
};

// The new name is carried over to everything that belongs to the document: the side file follows
// "Novel copy.md", and the folder doc-novel becomes doc-novel-copy, nested folders included.
TEST_F(DuplicateTest, CarriesTheSideFileAndTheAssetFolderAndHoldsTheGivenText) {
  dir_.write("Novel.md.tessmarch-map.json", R"({"formatVersion":1})");
  dir_.write("assets/doc-novel/boards/board-a/pic.png", "png");
  dir_.write("assets/doc-novel/top.txt", "top");
  auto made = document_duplicate::duplicate(source_, "window text");
  ASSERT_TRUE(made) << made.error().message;
  EXPECT_EQ(*made, dir_.path("Novel copy.md"));
  EXPECT_EQ(dir_.read("Novel copy.md"), "window text");
  EXPECT_EQ(dir_.read("Novel copy.md.tessmarch-map.json"), R"({"formatVersion":1})");
  EXPECT_EQ(dir_.read("assets/doc-novel-copy/boards/board-a/pic.png"), "png");
  EXPECT_EQ(dir_.read("assets/doc-novel-copy/top.txt"), "top");
  EXPECT_EQ(dir_.read("Novel.md"), "source bytes");
}

TEST_F(DuplicateTest, SkipsTakenNamesAndLeftoverFolders) {
  dir_.write("Novel copy.md", "taken");
  auto second = document_duplicate::duplicate(source_, "");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->filename(), "Novel copy 2.md");
  EXPECT_EQ(dir_.read("Novel copy 2.md"), "");

  // Only the asset folder for number 3 exists, with no Markdown file beside it. The number is
  // still passed over, so the new document cannot pick up leftover assets, and the result is copy
  // 4.
  fs::create_directories(dir_.path("assets/doc-novel-copy-3"));
  auto fourth = document_duplicate::duplicate(source_, "x");
  ASSERT_TRUE(fourth);
  EXPECT_EQ(fourth->filename(), "Novel copy 4.md");
}

// The check for Markdown accepts upper case, and the duplicate keeps the spelling of its source.
TEST_F(DuplicateTest, KeepsTheExtensionAsWritten) {
  auto upper = dir_.write("Draft.MD", "x");
  auto made = document_duplicate::duplicate(upper, "x");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->filename(), "Draft copy.MD");
}

TEST_F(DuplicateTest, RefusesWhatIsNotAMarkdownFile) {
  EXPECT_EQ(document_duplicate::duplicate(dir_.path("gone.md"), "x").error().message,
            "The source Markdown file is no longer available");
  // These files exist, so it is the extension that is refused. Even .markdown is turned down here,
  // although such a document can have backups.
  for (const char* name : {"notes.txt", "notes.markdown", "notes"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(document_duplicate::duplicate(dir_.write(name, "x"), "x").error().message,
              "Only Markdown documents can be duplicated");
  }
}

// The source's asset folder is itself a link. The error names the source and the reason, and the
// listings show neither a new document nor a new asset folder.
TEST_F(DuplicateTest, ALinkedAssetFolderFailsAndLeavesNoNewFile) {
  dir_.write("elsewhere/pic.png", "png");
  fs::create_directories(dir_.path("assets"));
  fs::create_directory_symlink(dir_.path("elsewhere"), dir_.path("assets/doc-novel"));
  auto made = document_duplicate::duplicate(source_, "x");
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().message,
            fmt::format("Could not finish duplicating {}: The source asset folder must be a directory, not a symlink",
                        source_.string()));
  EXPECT_EQ(testing::entries_of(dir_.root()), (std::vector<std::string>{"Novel.md", "assets", "elsewhere"}));
  EXPECT_EQ(testing::entries_of(dir_.path("assets")), std::vector<std::string>{"doc-novel"});
}

TEST_F(DuplicateTest, ALinkInsideTheAssetFolderRollsEverythingBack) {
  dir_.write("Novel.md.tessmarch-map.json", "{}");
  // With an ordinary file beside the link, part of the folder may already be copied when the link
  // is met, so the rollback has to remove copied files as well as the new folder.
  dir_.write("assets/doc-novel/a.png", "a");
  fs::create_symlink("/etc/passwd", dir_.path("assets/doc-novel/z-link"));
  auto made = document_duplicate::duplicate(source_, "x");
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().message,
            fmt::format("Could not finish duplicating {}: Cannot duplicate non-file asset {}", source_.string(),
                        dir_.path("assets/doc-novel/z-link").string()));
  EXPECT_EQ(testing::entries_of(dir_.root()),
            (std::vector<std::string>{"Novel.md", "Novel.md.tessmarch-map.json", "assets"}));
  EXPECT_EQ(testing::entries_of(dir_.path("assets")), std::vector<std::string>{"doc-novel"});
}

TEST_F(DuplicateTest, AFailureWhileWritingRemovesEverythingThisAttemptMade) {
  dir_.write("Novel.md.tessmarch-map.json", "{}");
  dir_.write("assets/doc-novel/a.png", "a");
  files::FaultInjectingFileSystem fake;
  // The fault is tied to the name of the new document, while the side file and the assets are
  // there to be copied. Whatever was made before the failure must be gone, so both listings match
  // the state before the call.
  fake.fail(files::FileOp::kWrite, ENOSPC, 0, "Novel copy.md");
  auto made = document_duplicate::duplicate(source_, "text", fake);
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().message,
            fmt::format("Could not finish duplicating {}: No space left on device", source_.string()));
  EXPECT_EQ(testing::entries_of(dir_.root()),
            (std::vector<std::string>{"Novel.md", "Novel.md.tessmarch-map.json", "assets"}));
  EXPECT_EQ(testing::entries_of(dir_.path("assets")), std::vector<std::string>{"doc-novel"});
}

TEST_F(DuplicateTest, TheCommandJobRefusesBookmarksAndGrantsTheDuplicate) {
  dir_.write("assets/doc-novel/a.png", "a");
  testing_support::TestApp app;
  DocumentHandle bookmark;
  bookmark.kind = DocumentHandle::Kind::kBookmark;
  // The bookmark is refused for its kind, even though its last known path leads to a real file.
  bookmark.last_known_path = source_.string();
  EXPECT_EQ(duplicate_file_next_to_source(app.handle(), bookmark, "x").error().message,
            "Document duplication requires a desktop file path");

  auto snapshot = duplicate_file_next_to_source(app.handle(), DocumentHandle::from_path(source_.string()), "dup");
  ASSERT_TRUE(snapshot) << snapshot.error().message;
  // Getting the first copy name also shows that the refused call above left no file behind, or
  // this would be "Novel copy 2.md".
  EXPECT_EQ(snapshot->handle.path, dir_.path("Novel copy.md").string());
  // Three bytes is the length of "dup"; the source on disk has twelve.
  EXPECT_EQ(snapshot->revision.size, 3u);
  auto& scopes = app.handle().shell().access_scopes();
  EXPECT_TRUE(scopes.asset_protocol().is_allowed(dir_.path("Novel copy.md")));
  // The grant has to reach the copied assets too, not just the document, or its pictures could not
  // be loaded.
  EXPECT_TRUE(scopes.asset_protocol().is_allowed(dir_.path("assets/doc-novel-copy/a.png")));
}

}  // namespace
}  // namespace tessmarch::document_io

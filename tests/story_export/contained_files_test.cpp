/*
 * Writes and copies files into a temporary export folder, then reads the disk back to see where
 * the bytes went. The fixture builds an `export` tree beside an `outside` folder, and each test
 * adds a link, a directory or a size limit before calling the writer or the copier with the
 * canonical folder. Several tests run `export_path` first and change the tree afterwards, so the
 * write has to judge the path again by itself. Refusals are checked together with the old
 * contents, which must survive them.
 */
#include "story_export/contained_files.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "story_export/export_paths.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::story_export {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Uses `lstat`, so a link would be measured itself and not its target. The mask drops the file
// type bits, which lets the result be compared with plain values such as 0640.
std::uint32_t mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

// Counts direct children, hidden names included, so a temporary file left beside the target raises
// the number.
std::size_t entries_in(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class ContainedFiles : public testing::Test {
 protected:
  ContainedFiles() {
    dir_.write("export/game/script.rpy", "old script");
    dir_.write("outside/secret.txt", "secret");
    // `canonical` needs an existing path, so the tree is written first.
    folder_ = fs::canonical(dir_.path("export"));
  }
  TempDir dir_;
  fs::path folder_;
};

TEST_F(ContainedFiles, WritesIntoNewFolders) {
  ASSERT_TRUE(write_export_file(folder_, "tl/german/script.rpy", "translate german"));
  EXPECT_EQ(dir_.read("export/tl/german/script.rpy"), "translate german");
}

TEST_F(ContainedFiles, ReplacesAFileKeepingItsModeAndLeavesNoTemporary) {
  // With the common umask 022 a new file would get 0644, so finding 0640 afterwards shows that the
  // old file's mode was carried over.
  fs::permissions(folder_ / "game/script.rpy", fs::perms(0640));
  ASSERT_TRUE(write_export_file(folder_, "game/script.rpy", "new script"));
  EXPECT_EQ(dir_.read("export/game/script.rpy"), "new script");
  EXPECT_EQ(mode_of(folder_ / "game/script.rpy"), 0640u);
  EXPECT_EQ(entries_in(folder_ / "game"), 1u);
}

TEST_F(ContainedFiles, FollowsALinkThatStaysInsideTheFolder) {
  fs::create_directory_symlink(folder_ / "game", folder_ / "current");
  ASSERT_TRUE(export_path(folder_, "current/script.rpy"));
  ASSERT_TRUE(write_export_file(folder_, "current/script.rpy", "through the link"));
  EXPECT_EQ(dir_.read("export/game/script.rpy"), "through the link");
}

TEST_F(ContainedFiles, FileLinkPlantedAfterTheCheckIsReplacedNotWrittenThrough) {
  // The check passes because nothing is there yet; the link planted next stands for a change
  // between check and write.
  ASSERT_TRUE(export_path(folder_, "story.ink"));
  fs::create_symlink(dir_.path("outside/secret.txt"), folder_ / "story.ink");
  ASSERT_TRUE(write_export_file(folder_, "story.ink", "ink"));
  EXPECT_EQ(dir_.read("outside/secret.txt"), "secret");
  EXPECT_FALSE(fs::is_symlink(folder_ / "story.ink"));
  EXPECT_EQ(dir_.read("export/story.ink"), "ink");
}

TEST_F(ContainedFiles, FolderLinkPlantedAfterTheCheckIsRefused) {
  ASSERT_TRUE(export_path(folder_, "images/bg.png"));
  // A link in the middle of a path cannot be replaced as a final one can. `images/secret.txt`
  // would resolve to the existing outside file, so a write that followed it would show there.
  fs::create_directory_symlink(dir_.path("outside"), folder_ / "images");
  auto written = write_export_file(folder_, "images/secret.txt", "overwritten");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message, "Asset path escapes the assets directory");
  EXPECT_EQ(dir_.read("outside/secret.txt"), "secret");
}

TEST_F(ContainedFiles, DirectoryAppearingInTheWayIsRefused) {
  fs::create_directory(folder_ / "story.ink");
  auto written = write_export_file(folder_, "story.ink", "ink");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message, "An export file is blocked by a directory: story.ink");
}

TEST_F(ContainedFiles, WriteFailingHalfWayKeepsThePreviousExport) {
  // The threadsafe style runs the test anew in a fresh process, so the limit never reaches the
  // other tests. Ignoring SIGXFSZ turns the signal into a failed write: of 1048576 bytes only 4096
  // fit. The child exits with 0 only if the write failed, the old script is intact and no second
  // entry remains in `game`.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In a child process: a file size limit makes the write fail part way, as a full
  // disk would.
  EXPECT_EXIT(
      {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        auto written = write_export_file(folder_, "game/script.rpy", std::string(1 << 20, 'x'));
        const bool kept = !written && dir_.read("export/game/script.rpy") == "old script" &&
                          entries_in(folder_ / "game") == 1;
        std::_Exit(kept ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(ContainedFiles, CopiesWithTheSourceMode) {
  auto source = dir_.write("assets/bg.png", "png bytes");
  fs::permissions(source, fs::perms(0600));
  auto copied = copy_into_export(folder_, "images/bg.png", source);
  ASSERT_TRUE(copied) << copied.error().message;
  EXPECT_EQ(*copied, CopyOutcome::kCopied);
  EXPECT_EQ(dir_.read("export/images/bg.png"), "png bytes");
  EXPECT_EQ(mode_of(folder_ / "images/bg.png"), 0600u);
}

struct SameFileCase {
  const char* name;
  const char* how;  // "path", "hardlink", "link"
};

constexpr SameFileCase kSameFileCases[] = {
    {"SamePath", "path"},
    {"HardLink", "hardlink"},
    {"SourceNamedThroughALink", "link"},
};

class CopyOntoItself : public ContainedFiles, public testing::WithParamInterface<SameFileCase> {};

// Source and target are one file here, so truncating the target before reading the source would
// destroy the only copy.
TEST_P(CopyOntoItself, IsPassedOverAndTheSourceKept) {
  const std::string how = GetParam().how;
  auto target = folder_ / "images/bg.png";
  dir_.write("export/images/bg.png", "the only copy");
  fs::path source = target;
  if (how == "hardlink") {
    source = dir_.path("assets-bg.png");
    // Both names share one inode but no path text, so comparing resolved paths would not reveal
    // the match.
    fs::create_hard_link(target, source);
  } else if (how == "link") {
    source = dir_.path("bg-link.png");
    fs::create_symlink(target, source);
  }
  auto copied = copy_into_export(folder_, "images/bg.png", source);
  ASSERT_TRUE(copied) << copied.error().message;
  EXPECT_EQ(*copied, CopyOutcome::kSameFile);
  EXPECT_EQ(dir_.read("export/images/bg.png"), "the only copy");
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyOntoItself, testing::ValuesIn(kSameFileCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ContainedFiles, MissingOrNonFileSourceIsAnErrorAndCreatesNothing) {
  auto missing = copy_into_export(folder_, "audio/theme.ogg", dir_.path("assets/missing.ogg"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, std::strerror(ENOENT));
  fs::create_directories(dir_.path("assets/folder"));
  EXPECT_FALSE(copy_into_export(folder_, "audio/theme.ogg", dir_.path("assets/folder")));
  // A rejected source must not leave an empty `audio` folder behind.
  EXPECT_FALSE(fs::exists(folder_ / "audio"));
}

}  // namespace
}  // namespace tessmarch::story_export

/*
 * Runs LocalFiles against real temporary folders to fix what reading, replacing and exclusive
 * creation do with missing files, links, pipes, folders, file modes and oversized or badly encoded
 * content. Fault tables then make one file operation at a time fail through
 * FaultInjectingFileSystem, and check both the error returned and what is left in the folder. The
 * recovery table goes through write_with, because the copy it tests is made there before the
 * replace.
 */
#include "story_map_store/local_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/files/fault_injecting_file_system.hpp"
#include "story_map_store/sidecar_path.hpp"
#include "story_map_store/sidecar_writer.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::story_map_store {
namespace {

namespace fs = std::filesystem;
using files::FaultInjectingFileSystem;
using files::FileOp;
using testing_support::TempDir;

// Turns success into "" so that one comparison covers both outcomes; an absent file also gives "",
// since absence is a successful read.
std::string error_of(const Result<std::optional<std::string>>& r) { return r ? "" : r.error().message; }
std::string error_of(const Result<void>& r) { return r ? "" : r.error().message; }

// An unexpected name fails at once, and the final count catches a missing one. Names in a folder
// are unique, so with distinct `names` equal counts mean an exact match. Subfolders count as
// entries but are not entered.
bool only_these_files(const fs::path& folder, std::initializer_list<std::string> names) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    ++count;
    if (std::find(names.begin(), names.end(), entry.path().filename().string()) == names.end()) return false;
  }
  return count == names.size();
}

std::uint32_t mode_of(const fs::path& path) {
  // lstat looks at the path itself, so a link left there would show its own mode and not its
  // target's. The mask drops the file type bits and keeps the permission and special bits.
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

class LocalFilesRead : public testing::Test {
 protected:
  TempDir dir_;
  fs::path sidecar_ = dir_.path("Story.md.tessmarch-map.json");
};

TEST_F(LocalFilesRead, MissingFileIsAbsent) {
  auto read = LocalFiles().read(sidecar_);
  // Two layers are checked: the read succeeded, and the optional inside it is empty. A caller can
  // thus tell a missing file from a failed read.
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->has_value());
}

TEST_F(LocalFilesRead, AnswersTheWholeText) {
  const std::string text = "{\"formatVersion\":1,\"title\":\"Caf\xC3\xA9\"}";
  dir_.write("Story.md.tessmarch-map.json", text);
  auto read = LocalFiles().read(sidecar_);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->value_or(""), text);
}

TEST_F(LocalFilesRead, FolderAtThePathIsAnErrorNotAnAbsentFile) {
  fs::create_directory(sidecar_);
  EXPECT_EQ(error_of(LocalFiles().read(sidecar_)), "Story Map sidecar is not a regular file: " + sidecar_.string());
}

// Opening a pipe for reading normally waits for a writer, and none exists here, so a plain
// blocking open would hang the test instead of failing it.
TEST_F(LocalFilesRead, PipeAtThePathIsRefusedWithoutBlocking) {
  ASSERT_EQ(::mkfifo(sidecar_.c_str(), 0600), 0);
  EXPECT_EQ(error_of(LocalFiles().read(sidecar_)), "Story Map sidecar is not a regular file: " + sidecar_.string());
}

TEST_F(LocalFilesRead, LinksAreNotReadThrough) {
  auto elsewhere = dir_.write("private/notes.json", "{\"formatVersion\":1}");
  fs::create_symlink(elsewhere, sidecar_);
  EXPECT_EQ(error_of(LocalFiles().read(sidecar_)), "Story Map sidecar is a symbolic link: " + sidecar_.string());

  fs::remove(sidecar_);
  // The second link points at nothing. A check that followed links would take it for an absent
  // file, and a later write could then treat the path as free.
  fs::create_symlink(dir_.path("missing.json"), sidecar_);
  EXPECT_EQ(error_of(LocalFiles().read(sidecar_)), "Story Map sidecar is a symbolic link: " + sidecar_.string());
}

TEST_F(LocalFilesRead, InvalidUtf8IsAnError) {
  // The byte 0xFF cannot occur anywhere in UTF-8 text.
  dir_.write("Story.md.tessmarch-map.json", "{\"a\":\"\xFF\"}");
  EXPECT_EQ(error_of(LocalFiles().read(sidecar_)), "stream did not contain valid UTF-8");
}

TEST_F(LocalFilesRead, SizeLimitIsInclusive) {
  dir_.write("Story.md.tessmarch-map.json", "");
  // Growing the file fills it with zero bytes, which are valid UTF-8, so the size is the only
  // thing that can be refused here.
  fs::resize_file(sidecar_, kMaxSidecarBytes);
  auto at_limit = LocalFiles().read(sidecar_);
  // The streamed message is evaluated only when the assertion fails, so error() is not called on a
  // successful result.
  ASSERT_TRUE(at_limit) << at_limit.error().message;
  EXPECT_EQ(at_limit->value_or("").size(), kMaxSidecarBytes);

  fs::resize_file(sidecar_, kMaxSidecarBytes + 1);
  EXPECT_EQ(error_of(LocalFiles().read(sidecar_)), "Story Map sidecar exceeds 32 MB");
}

class LocalFilesReplace : public testing::Test {
 protected:
  TempDir dir_;
  fs::path sidecar_ = dir_.path("Story.md.tessmarch-map.json");
};

TEST_F(LocalFilesReplace, KeepsTheModeOfTheReplacedFile) {
  dir_.write("Story.md.tessmarch-map.json", "old");
  // 0640 differs from the 0644 that a new file gets under the common umask 022, so losing the old
  // mode would show.
  fs::permissions(sidecar_, fs::perms(0640));
  ASSERT_TRUE(LocalFiles().replace(sidecar_, "new"));
  EXPECT_EQ(dir_.read("Story.md.tessmarch-map.json"), "new");
  EXPECT_EQ(mode_of(sidecar_), 0640u);
}

TEST_F(LocalFilesReplace, NewFileGetsTheUsualMode) {
  // The umask can be read only by setting it, and it belongs to the whole process, so it is put
  // back at once. With a mask of 022 the expected mode is 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ASSERT_TRUE(LocalFiles().replace(sidecar_, "new"));
  EXPECT_EQ(mode_of(sidecar_), 0666u & ~mask);
}

// The path must end up as a regular file with the new text, while the file the link pointed to
// keeps its own content.
TEST_F(LocalFilesReplace, ReplacesALinkInsteadOfWritingThroughIt) {
  auto elsewhere = dir_.write("elsewhere.json", "theirs");
  fs::create_symlink(elsewhere, sidecar_);
  ASSERT_TRUE(LocalFiles().replace(sidecar_, "new"));
  EXPECT_EQ(dir_.read("elsewhere.json"), "theirs");
  EXPECT_FALSE(fs::is_symlink(sidecar_));
  EXPECT_EQ(dir_.read("Story.md.tessmarch-map.json"), "new");
}

TEST(LocalFilesCreateNew, NeverReplacesOrFollowsWhatIsThere) {
  TempDir dir;
  auto existing = dir.write("a.recovered-1-0", "keep me");
  EXPECT_EQ(error_of(LocalFiles().create_new(existing, "copy")), std::strerror(EEXIST));
  EXPECT_EQ(dir.read("a.recovered-1-0"), "keep me");

  auto link = dir.path("b.recovered-1-1");
  // A dangling link is the harder case: a create that followed it would succeed and make
  // planted.txt outside the intended name.
  fs::create_symlink(dir.path("planted.txt"), link);
  EXPECT_FALSE(LocalFiles().create_new(link, "copy"));
  EXPECT_FALSE(fs::exists(dir.path("planted.txt")));
}

// Each step of a replace, failed in turn: the side file must stay byte for byte
// as it was and no temporary file may stay behind. Only the folder flush comes
// after the rename, so there the new content is already in place.
struct StepCase {
  const char* name;
  FileOp op;
  // Tells which text must be on disk after the failure. The error is returned either way, so a
  // failed replace does not prove that the old content is still there.
  bool replaced;
};

constexpr StepCase kSteps[] = {
    {"CreateTemporary", FileOp::kOpen, false},  {"KeepMode", FileOp::kSetMode, false},
    {"Write", FileOp::kWrite, false},           {"Flush", FileOp::kSync, false},
    {"Close", FileOp::kClose, false},           {"Rename", FileOp::kRename, false},
    {"FlushFolder", FileOp::kSyncDir, true},
};

class ReplaceStepFails : public testing::TestWithParam<StepCase> {
 protected:
  TempDir dir_;
  fs::path sidecar_ = dir_.write("Story.md.tessmarch-map.json", "{\"formatVersion\":1,\"old\":true}");
  FaultInjectingFileSystem fs_;
};

TEST_P(ReplaceStepFails, LeavesTheSideFileAsItWas) {
  const auto& c = GetParam();
  // The fault is set before LocalFiles is used, and the old side file was written by the fixture
  // outside the faulty layer, so the setup cannot trip it.
  fs_.fail(c.op, EIO);
  auto replaced = LocalFiles(fs_).replace(sidecar_, "{\"formatVersion\":1,\"new\":true}");
  EXPECT_EQ(error_of(replaced), std::strerror(EIO));
  EXPECT_EQ(dir_.read("Story.md.tessmarch-map.json"),
            c.replaced ? "{\"formatVersion\":1,\"new\":true}" : "{\"formatVersion\":1,\"old\":true}");
  EXPECT_TRUE(only_these_files(dir_.root(), {"Story.md.tessmarch-map.json"}));
}

INSTANTIATE_TEST_SUITE_P(Steps, ReplaceStepFails, testing::ValuesIn(kSteps),
                         [](const auto& p) { return std::string(p.param.name); });

// Here the fault comes after some writing has been let through, so a partly written temporary file
// has to be removed as well.
TEST_F(LocalFilesReplace, DiskFullHalfWayLeavesTheSideFileAsItWas) {
  dir_.write("Story.md.tessmarch-map.json", "before");
  FaultInjectingFileSystem faulty;
  faulty.fail_writes_after(3, ENOSPC);
  EXPECT_EQ(error_of(LocalFiles(faulty).replace(sidecar_, "after the disk filled")), std::strerror(ENOSPC));
  EXPECT_EQ(dir_.read("Story.md.tessmarch-map.json"), "before");
  EXPECT_TRUE(only_these_files(dir_.root(), {"Story.md.tessmarch-map.json"}));
}

// The recovery copy of a preserving write, failed at each of its steps: the write
// must not happen and no partial recovery file may stay.
struct RecoveryStepCase {
  const char* name;
  FileOp op;
  // Recovery names contain ".recovered-" and temporary names do not, so this filter aims the fault
  // at the recovery copy and not at the replace that would follow it.
  const char* path_contains;  // the folder flush names the folder, not the file
};

constexpr RecoveryStepCase kRecoverySteps[] = {
    {"Create", FileOp::kOpen, ".recovered-"}, {"Write", FileOp::kWrite, ".recovered-"},
    {"Flush", FileOp::kSync, ".recovered-"},  {"Close", FileOp::kClose, ".recovered-"},
    {"FlushFolder", FileOp::kSyncDir, ""},
};

class RecoveryStepFails : public testing::TestWithParam<RecoveryStepCase> {};

TEST_P(RecoveryStepFails, PreventsTheWrite) {
  TempDir dir;
  auto document = dir.write("Story.md", "");
  const std::string old_text = "{\"formatVersion\":2,\"v\":1}";
  dir.write("Story.md.tessmarch-map.json", old_text);
  FaultInjectingFileSystem faulty;
  faulty.fail(GetParam().op, ENOSPC, 1, GetParam().path_contains);

  // The expected text matches the disk and the new content differs, so the write gets as far as
  // making its recovery copy. The folder flush row requires that a copy already written in full is
  // removed too.
  auto outcome = write_with(document, old_text, "{\"formatVersion\":2,\"v\":2}", true, LocalFiles(faulty));
  EXPECT_EQ(error_of(outcome), std::strerror(ENOSPC));
  EXPECT_EQ(dir.read("Story.md.tessmarch-map.json"), old_text);
  EXPECT_TRUE(only_these_files(dir.root(), {"Story.md", "Story.md.tessmarch-map.json"}));
}

INSTANTIATE_TEST_SUITE_P(Steps, RecoveryStepFails, testing::ValuesIn(kRecoverySteps),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tessmarch::story_map_store

// Backups: names, dates, which files count as a document's backups, retention and
// pruning, the legacy folder, and revealing the folder.
#include "document_io/backups.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures.hpp"
#include "platform/files/fault_injecting_file_system.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::document_io {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Exercises the writing, naming, listing and pruning of backups in a temporary directory, with a
// clock the tests set themselves. Backup names carry a fixed-width UTC time, so name order is also
// time order, and the retention checks rely on that. Most tests seed old files, make one call and
// compare what is left in the _backup folder. Faults are injected through a file system passed to
// the call, to show which failures are reported and which are tolerated.
struct CivilCase {
  std::uint64_t seconds;
  const char* name;  // the backup name of Novel at that time
};

// The two neighbouring entries for 2100 are one second apart and go from February 28 straight to
// March 1; a plain every-fourth-year rule would give February 29.
constexpr CivilCase kDates[] = {
    {0, "Novel-1970-01-01T000000.md"},
    {1'714'916'701, "Novel-2024-05-05T134501.md"},
    {951'782'400, "Novel-2000-02-29T000000.md"},   // a leap day of a year divisible by 400
    {4'107'542'399, "Novel-2100-02-28T235959.md"},  // 2100 is not a leap year
    {4'107'542'400, "Novel-2100-03-01T000000.md"},
    {253'402'300'799, "Novel-9999-12-31T235959.md"},
};

TEST(BackupFileName, UtcDateAndTimeWithFixedWidth) {
  for (const auto& c : kDates) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(backup_file_name("Novel", c.seconds), c.name);
  }
}

// Values out of range are pulled to the nearest limit and not refused, so 0 still keeps one backup
// and 250 keeps 100.
TEST(BackupRetention, ClampsToOneThroughAHundred) {
  EXPECT_EQ(clamp_backup_retention(0), 1u);
  EXPECT_EQ(clamp_backup_retention(1), 1u);
  EXPECT_EQ(clamp_backup_retention(57), 57u);
  EXPECT_EQ(clamp_backup_retention(250), 100u);
}

TEST(ListBackupFiles, CountsOnlyThisDocumentsNames) {
  TempDir dir;
  // What counts is the stem, a hyphen, 17 characters and a lower-case .md. The letters a to q are
  // as long as 2024-05-06T134501 and pass without being a date, while the longer part2 name
  // belongs to another document.
  for (const char* name : {"Novel-2024-05-06T134501.md", "Novel-abcdefghijklmnopq.md", "Novel-notes.md",
                           "Novel-part2-2024-05-06T134501.md", "Novel-2024-05-06T134501.MD", "Other-2024-05-06T134501.md"})
    dir.write(std::string("_backup/") + name, "x");
  auto names = list_backup_files(files::real_file_system(), dir.path("_backup"), "Novel");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Novel-2024-05-06T134501.md", "Novel-abcdefghijklmnopq.md"}));
  EXPECT_TRUE(list_backup_files(files::real_file_system(), dir.path("missing"), "Novel").empty());
}

class BackupTest : public ::testing::Test {
 protected:
  // This is 2024-05-05T13:45:01 UTC, the time in the names the tests expect. The clock reads the
  // field at each call, so a test can move time by assigning to it.
  std::uint64_t now_ = 1'714'916'701;
  UnixClock clock_ = [this] { return now_; };
  TempDir dir_;
  fs::path doc_ = dir_.write("Novel.markdown", "doc");

  std::vector<std::string> backups() const {
    auto names = testing::entries_of(dir_.path("_backup"));
    return names;
  }
  // Writes backups one minute apart, starting at 2020-09-13T12:26:40 UTC, all older than the
  // default time of the clock.
  void seed(int count) {
    for (int i = 0; i < count; ++i) dir_.write("_backup/" + backup_file_name("Novel", 1'600'000'000u + static_cast<unsigned>(i) * 60u), "old");
  }
};

TEST_F(BackupTest, AnyExtensionGetsAnMdBackupWithTheGivenText) {
  ASSERT_TRUE(write_backup_file_for_path(doc_, "on disk", 10, files::real_file_system(), clock_));
  EXPECT_EQ(backups(), std::vector<std::string>{"Novel-2024-05-05T134501.md"});
  // The document itself holds "doc", so this shows that the backup takes the text passed in and
  // does not read the file.
  EXPECT_EQ(dir_.read("_backup/Novel-2024-05-05T134501.md"), "on disk");
}

// Names have a resolution of one second, so both calls arrive at the same name and the later text
// wins.
TEST_F(BackupTest, TwoBackupsInOneSecondMakeOneFile) {
  ASSERT_TRUE(write_backup_file_for_path(doc_, "first", 10, files::real_file_system(), clock_));
  ASSERT_TRUE(write_backup_file_for_path(doc_, "second", 10, files::real_file_system(), clock_));
  EXPECT_EQ(backups().size(), 1u);
  EXPECT_EQ(dir_.read("_backup/Novel-2024-05-05T134501.md"), "second");
}

struct RetentionCase {
  const char* name;
  int present;
  std::uint64_t retention;
  std::size_t kept;
};

class Retention : public BackupTest, public ::testing::WithParamInterface<RetentionCase> {};

TEST_P(Retention, PrunesTheOldestAndKeepsTheNewOne) {
  seed(GetParam().present);
  ASSERT_TRUE(write_backup_file_for_path(doc_, "new", GetParam().retention, files::real_file_system(), clock_));
  auto names = backups();
  EXPECT_EQ(names.size(), GetParam().kept);
  // The last entry is the newest only because the names are compared in sorted order.
  EXPECT_EQ(names.back(), "Novel-2024-05-05T134501.md");
  // What stays are the newest of the old ones.
  if (names.size() >= 2) {
    // The last seeded file has index present - 1. With 12 present that is 1600000000 + 660, and it
    // must survive next to the new backup.
    auto newest_old = 1'600'000'000u + static_cast<unsigned>(GetParam().present - 1) * 60u;
    EXPECT_EQ(names[names.size() - 2], backup_file_name("Novel", newest_old));
  }
}

// The number kept is the smaller of present + 1 and the clamped retention: 13 files are cut to 10,
// 6 to 1, 121 to 100, and 4 stay 4.
constexpr RetentionCase kRetention[] = {
    {"TwelvePresentKeepTen", 12, 10, 10},
    {"ZeroKeepsOnlyTheNew", 5, 0, 1},
    {"MoreThanAHundredKeepsAHundred", 120, 250, 100},
    {"FewerThanTheRetentionKeepsAll", 3, 10, 4},
};
INSTANTIATE_TEST_SUITE_P(Cases, Retention, ::testing::ValuesIn(kRetention),
                         [](const auto& p) { return std::string(p.param.name); });

// By date the new file is the oldest of four, and retention is 1, so pruning by age alone would
// delete what was just written. The three later files go instead.
TEST_F(BackupTest, ABackupDatedBackwardsIsNeverPrunedByItsOwnCall) {
  seed(3);  // 2020
  now_ = 1'000'000'000;  // the clock went back to 2001
  ASSERT_TRUE(write_backup_file_for_path(doc_, "just written", 1, files::real_file_system(), clock_));
  EXPECT_EQ(backups(), std::vector<std::string>{"Novel-2001-09-09T014640.md"});
  EXPECT_EQ(dir_.read("_backup/Novel-2001-09-09T014640.md"), "just written");
}

TEST_F(BackupTest, OtherDocumentsAndLookAlikesAreNotPruned) {
  dir_.write("_backup/Novel-notes.md", "notes");
  dir_.write("_backup/Novel-part2-2020-01-01T000000.md", "part 2");
  seed(2);
  ASSERT_TRUE(write_backup_file_for_path(doc_, "new", 1, files::real_file_system(), clock_));
  EXPECT_EQ(backups(), (std::vector<std::string>{"Novel-2024-05-05T134501.md", "Novel-notes.md",
                                                 "Novel-part2-2020-01-01T000000.md"}));
}

// Without a listing nothing can be pruned, so the three old files stay beside the new one. The
// backup itself is on disk, which is why the call succeeds.
TEST_F(BackupTest, AnUnlistableFolderAfterTheWriteStillSucceeds) {
  seed(3);
  files::FaultInjectingFileSystem fake;
  fake.fail(files::FileOp::kListDir, EACCES, 0);
  ASSERT_TRUE(write_backup_file_for_path(doc_, "new", 1, fake, clock_));
  EXPECT_EQ(backups().size(), 4u);
}

// Three files are due for deletion and one removal fails; the other two still go, leaving the
// survivor and the new backup.
TEST_F(BackupTest, AFailedDeletionIsSkippedAndTheNextTried) {
  seed(3);
  files::FaultInjectingFileSystem fake;
  fake.fail(files::FileOp::kRemove, EACCES, 1);
  ASSERT_TRUE(write_backup_file_for_path(doc_, "new", 1, fake, clock_));
  EXPECT_EQ(backups().size(), 2u);
}

// The link has the exact name the fixed clock produces. Writing through it would change
// elsewhere.txt, so the unchanged "keep" proves that the link itself was replaced.
TEST_F(BackupTest, ALinkPlantedUnderTheBackupNameIsReplacedNotWrittenThrough) {
  dir_.write("elsewhere.txt", "keep");
  fs::create_directories(dir_.path("_backup"));
  fs::create_symlink(dir_.path("elsewhere.txt"), dir_.path("_backup/Novel-2024-05-05T134501.md"));
  ASSERT_TRUE(write_backup_file_for_path(doc_, "backup", 10, files::real_file_system(), clock_));
  EXPECT_EQ(dir_.read("elsewhere.txt"), "keep");
  EXPECT_EQ(dir_.read("_backup/Novel-2024-05-05T134501.md"), "backup");
}

TEST_F(BackupTest, NoStemNoBackup) {
  // The root path has no file name, and the second path has a byte that is not valid UTF-8; both
  // end in the same error.
  EXPECT_EQ(write_backup_file_for_path("/", "x", 10).error().message, "Cannot determine file stem");
  EXPECT_EQ(write_backup_file_for_path(dir_.path("Bad\xFF.md"), "x", 10).error().message,
            "Cannot determine file stem");
}

TEST_F(BackupTest, LegacyFolderBecomesTheBackupFolderWhenThereIsNone) {
  dir_.write(".kanban-backups/Novel-2020-01-01T000000.md", "legacy");
  auto folder = prepare_backup_folder(doc_);
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder, dir_.path("_backup"));
  EXPECT_FALSE(fs::exists(dir_.path(".kanban-backups")));
  EXPECT_EQ(dir_.read("_backup/Novel-2020-01-01T000000.md"), "legacy");
}

TEST_F(BackupTest, WithBothFoldersOnlyFreeRegularFilesMove) {
  dir_.write(".kanban-backups/free.md", "legacy free");
  dir_.write(".kanban-backups/taken.md", "legacy taken");
  dir_.write(".kanban-backups/sub/inner.md", "inner");
  dir_.write("_backup/taken.md", "current");
  ASSERT_TRUE(prepare_backup_folder(doc_));
  EXPECT_EQ(dir_.read("_backup/free.md"), "legacy free");
  EXPECT_EQ(dir_.read("_backup/taken.md"), "current");
  // A name already taken in the current folder keeps its current content, and the legacy file
  // stays where it was. Subfolders are left alone, so the legacy folder survives with the rest.
  EXPECT_EQ(testing::entries_of(dir_.path(".kanban-backups")), (std::vector<std::string>{"sub", "taken.md"}));
}

TEST_F(BackupTest, WithoutALegacyFolderNothingIsCreated) {
  ASSERT_TRUE(prepare_backup_folder(doc_));
  EXPECT_FALSE(fs::exists(dir_.path("_backup")));
  EXPECT_EQ(prepare_backup_folder("/").error().message, "Cannot determine parent directory");
}

TEST_F(BackupTest, AFailedMigrationIsNamed) {
  dir_.write(".kanban-backups/a.md", "a");
  files::FaultInjectingFileSystem fake;
  fake.fail(files::FileOp::kRename, EACCES, 0);
  EXPECT_EQ(prepare_backup_folder(doc_, fake).error().message,
            "Failed to migrate legacy backup folder: Permission denied");
  // Once a backup folder exists, files are moved one by one and no longer as a whole folder, so
  // the same rename fault now gives the message about a file.
  dir_.write("_backup/b.md", "b");
  EXPECT_EQ(prepare_backup_folder(doc_, fake).error().message, "Failed to migrate legacy backup file: Permission denied");
}

TEST_F(BackupTest, RevealCreatesAnEmptyFolderAndShowsIt) {
  platform::RecordingLauncher launcher;
  ASSERT_TRUE(reveal_backup_folder_of(DocumentHandle::from_path(doc_.string()), launcher));
  EXPECT_TRUE(fs::is_directory(dir_.path("_backup")));
  ASSERT_EQ(launcher.runs().size(), 1u);
  // The next-to-last argument of the launched command is a list holding one quoted file URI.
  EXPECT_EQ(launcher.runs()[0].at(launcher.runs()[0].size() - 2), "['" + platform::file_uri(dir_.path("_backup")) + "']");

  DocumentHandle bookmark;
  bookmark.kind = DocumentHandle::Kind::kBookmark;
  bookmark.last_known_path = doc_.string();
  EXPECT_EQ(reveal_backup_folder_of(bookmark, launcher).error().message,
            "Backup folders are not available for bookmark handles");
  // The refused bookmark must not have launched anything, so the count stays at one.
  EXPECT_EQ(launcher.runs().size(), 1u);
}

}  // namespace
}  // namespace tessmarch::document_io

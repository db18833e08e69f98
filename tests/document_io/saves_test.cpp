// Conditional and plain saves: every outcome, and what a failure at any step of a
// save leaves on disk.
#include "document_io/saves.hpp"

#include <sys/stat.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <filesystem>
#include <map>

#include "document_io/file_content.hpp"
#include "fixtures.hpp"
#include "platform/files/fault_injecting_file_system.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::document_io {
namespace {

namespace fs = std::filesystem;
using files::FaultInjectingFileSystem;
using files::FileOp;
using testing_support::TempDir;

// Runs the conditional save, write_if_unmodified_at, and the plain save, write_with_scope_at, on
// real files in a temporary folder, then compares the answer with the disk. SaveTest starts each
// test with a Novel.md that holds the old text. FaultInjectingFileSystem stands in where a test
// must record the file calls, fail one of them or act in between; it still changes the real files.
// The clock is fixed, so a backup's name is known beforehand: 13:45:01 gives
// Novel-2024-05-05T134501.md.
constexpr std::uint64_t kNow = 1'714'916'701;  // 2024-05-05T13:45:01Z
const UnixClock kClock = [] { return kNow; };

// Leaves the modification time empty; size and hash are enough both as the expected revision and
// for same_revision.
FileRevision revision_of(const std::string& text) { return {std::nullopt, text.size(), sha256_hex(text)}; }

class SaveTest : public ::testing::Test {
 protected:
  TempDir dir_;
  const std::string old_ = "# Old\n";
  const std::string new_ = "# New text\n";
  // Must stay declared after dir_ and old_, because its initializer writes the file with them.
  fs::path doc_ = dir_.write("Novel.md", old_);
};

TEST_F(SaveTest, SavesBacksUpTheOnDiskTextAndAnswersTheWrittenRevision) {
  auto outcome = write_if_unmodified_at(doc_, revision_of(old_), new_, {}, files::real_file_system(), kClock);
  ASSERT_TRUE(outcome) << outcome.error().message;
  EXPECT_EQ(outcome->status, SaveOutcome::Status::kSaved);
  EXPECT_TRUE(same_revision(outcome->revision, revision_of(new_)));
  // The answer carries a time although the revision it matched above has none, so same_revision
  // does not compare times.
  EXPECT_TRUE(outcome->revision.mtime_ms.has_value());
  EXPECT_EQ(dir_.read("Novel.md"), new_);
  EXPECT_EQ(dir_.read("_backup/Novel-2024-05-05T134501.md"), old_);
  // The full listing also shows that no temporary file stays beside the document.
  EXPECT_EQ(testing::entries_of(dir_.root()), (std::vector<std::string>{"Novel.md", "_backup"}));
}

TEST_F(SaveTest, ADifferentModificationTimeAloneIsNoConflict) {
  auto expected = revision_of(old_);
  // One millisecond after the epoch cannot be the time of a file just written, so the save must be
  // deciding by size and hash.
  expected.mtime_ms = 1;
  auto outcome = write_if_unmodified_at(doc_, expected, new_, {}, files::real_file_system(), kClock);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, SaveOutcome::Status::kSaved);
}

TEST_F(SaveTest, ChangedOnDiskIsAConflictThatWritesNothingAndLogsBothRevisions) {
  dir_.write("Novel.md", "# Odd\n");  // same length, other text
  // A fixed time makes the log line predictable: 1'700'000'000 seconds appear there as
  // 1700000000000 ms.
  testing::set_mtime(doc_, 1'700'000'000);
  testing::LogCapture log("app_lib");
  FaultInjectingFileSystem recorder;
  // The size is 6 bytes on both sides, so the hash alone reveals the change.
  auto expected = FileRevision{5, old_.size(), revision_of(old_).hash};
  auto outcome = write_if_unmodified_at(doc_, expected, new_, {}, recorder, kClock);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, SaveOutcome::Status::kConflict);
  EXPECT_EQ(outcome->revision.hash, sha256_hex("# Odd\n"));
  EXPECT_EQ(dir_.read("Novel.md"), "# Odd\n");
  EXPECT_FALSE(fs::exists(dir_.path("_backup")));
  // The conflict must be found before anything is altered, so the recorded calls may hold reads
  // but no write, rename or new folder.
  for (const auto& call : recorder.calls()) {
    EXPECT_NE(call.op, FileOp::kWrite);
    EXPECT_NE(call.op, FileOp::kRename);
    EXPECT_NE(call.op, FileOp::kMakeDir);
  }
  ASSERT_EQ(log.lines().size(), 1u);
  // Hashes are cut to their first 12 digits in the log; the expected time of 5 appears just as the
  // caller gave it.
  EXPECT_EQ(log.lines()[0],
            fmt::format("warning write_file_if_unmodified conflict path={} expected=size=6 mtime_ms=Some(5) "
                        "hash={} current=size=6 mtime_ms=Some(1700000000000) hash={}",
                        doc_.string(), revision_of(old_).hash.substr(0, 12), sha256_hex("# Odd\n").substr(0, 12)));
}

TEST_F(SaveTest, AnUpperCaseHashNeverMatches) {
  auto expected = revision_of(old_);
  // The digest is the same number in other letters, but the comparison is by exact text, so
  // callers must hand back the lower-case form they received.
  for (auto& c : expected.hash) c = static_cast<char>(std::toupper(c));
  auto outcome = write_if_unmodified_at(doc_, expected, new_, {}, files::real_file_system(), kClock);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, SaveOutcome::Status::kConflict);
}

TEST_F(SaveTest, SameContentIsSavedWithoutTouchingTheFile) {
  // A time well in the past would give a rewrite away, since a written file gets the current time.
  testing::set_mtime(doc_, 1'600'000'000);
  auto outcome = write_if_unmodified_at(doc_, revision_of(old_), old_, {}, files::real_file_system(), kClock);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, SaveOutcome::Status::kSaved);
  // The answer takes the time of the untouched file, in milliseconds: 1'600'000'000 s times 1000.
  EXPECT_EQ(outcome->revision.mtime_ms, 1'600'000'000'000u);
  EXPECT_EQ(testing::mtime_of(doc_), 1'600'000'000);
  EXPECT_FALSE(fs::exists(dir_.path("_backup")));
}

TEST_F(SaveTest, AFailedBackupWritesNothingAndTheRetryWithoutBackupSaves) {
  // A plain file that holds the name _backup makes creating the folder fail, which is where "File
  // exists" comes from.
  dir_.write("_backup", "a file where the folder should be");
  auto outcome = write_if_unmodified_at(doc_, revision_of(old_), new_, {}, files::real_file_system(), kClock);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, SaveOutcome::Status::kBackupFailed);
  EXPECT_EQ(outcome->message, "File exists");
  EXPECT_EQ(dir_.read("Novel.md"), old_);
  nlohmann::ordered_json j = *outcome;
  EXPECT_EQ(j["status"], "backupFailed");
  EXPECT_EQ(j["message"], "File exists");

  // The revision from the failed attempt serves as the expected one, so it must describe the old
  // text still on disk. The blocking file is still there; the retry succeeds because the second
  // option, true, leaves the backup out.
  auto retry = write_if_unmodified_at(doc_, outcome->revision, new_, {std::nullopt, true}, files::real_file_system(),
                                      kClock);
  ASSERT_TRUE(retry);
  EXPECT_EQ(retry->status, SaveOutcome::Status::kSaved);
  EXPECT_EQ(dir_.read("Novel.md"), new_);
}

TEST_F(SaveTest, ADeletedDocumentIsNotRecreated) {
  // A missing document is an error here, not a conflict, and the save does not bring it back. The
  // plain save differs: it creates a missing file.
  fs::remove(doc_);
  auto outcome = write_if_unmodified_at(doc_, revision_of(old_), new_, {}, files::real_file_system(), kClock);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().message,
            fmt::format("read_file_content failed for {}: No such file or directory", doc_.string()));
  EXPECT_FALSE(fs::exists(doc_));
}

TEST_F(SaveTest, AChangeRightAfterTheWriteShowsAsAConflictAtTheNextSave) {
  FaultInjectingFileSystem fake;
  // Another program writes the file just after the rename, before the answer.
  bool changed = false;
  fake.on_call([&](const FaultInjectingFileSystem::Call& call) {
    // Syncing the document's folder comes after the rename, so the new text is already in place
    // when the hook runs. The flag limits the outside change to one time.
    if (call.op == FileOp::kSyncDir && call.path == dir_.root() && !changed) {
      changed = true;
      std::ofstream(doc_, std::ios::trunc) << "# Someone else\n";
    }
  });
  auto outcome = write_if_unmodified_at(doc_, revision_of(old_), new_, {std::nullopt, true}, fake, kClock);
  ASSERT_TRUE(outcome);
  ASSERT_TRUE(changed);
  // The answer describes the text this save wrote, not what is on disk by now. Were it read back
  // after the change, it would match the other program's text, and the next save would overwrite
  // that text without a conflict.
  EXPECT_TRUE(same_revision(outcome->revision, revision_of(new_)));

  auto next = write_if_unmodified_at(doc_, outcome->revision, "# Mine again\n", {std::nullopt, true},
                                     files::real_file_system(), kClock);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->status, SaveOutcome::Status::kConflict);
  EXPECT_EQ(dir_.read("Novel.md"), "# Someone else\n");
}

// Every file call a save with backup makes, failed once each: the document holds
// the old text whole (and the answer is not "saved"), or the new text whole.
TEST_F(SaveTest, AFailureAtAnyStepLeavesTheOldOrTheNewTextNeverAMix) {
  FaultInjectingFileSystem recorder;
  // Backups already present, so the pruning steps are part of the run too.
  dir_.write("_backup/Novel-2024-01-01T000000.md", "b1");
  dir_.write("_backup/Novel-2024-01-02T000000.md", "b2");
  const auto pristine_backups = testing::entries_of(dir_.path("_backup"));
  // This undisturbed run yields the list of file calls that the loop below fails one by one. It
  // needs the same starting files and options as the later runs, or the steps would not line up.
  ASSERT_TRUE(write_if_unmodified_at(doc_, revision_of(old_), new_, {2, false}, recorder, kClock));
  const auto steps = recorder.calls();
  // Guards against an empty or short recording, with which the loop would pass while testing
  // little.
  ASSERT_GT(steps.size(), 15u);

  for (int error : {ENOSPC, EACCES}) {
    std::map<FileOp, int> seen;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const auto& step = steps[i];
      // fail() picks a call by its kind and its number within that kind, counted from 1. If the
      // calls were kWrite, kSyncDir, kWrite, the third step would be kWrite number 2.
      int nth = ++seen[step.op];
      SCOPED_TRACE(fmt::format("step {} {} {} ({})", i, files::op_name(step.op), step.path.filename().string(),
                               files::io_error(error).message));
      // Back to the state before the save.
      dir_.write("Novel.md", old_);
      // Also removes the backup made in the previous round, so each run meets the folder as the
      // recorded one did.
      fs::remove_all(dir_.path("_backup"));
      dir_.write("_backup/Novel-2024-01-01T000000.md", "b1");
      dir_.write("_backup/Novel-2024-01-02T000000.md", "b2");

      FaultInjectingFileSystem fake;
      fake.fail(step.op, error, nth);
      auto outcome = write_if_unmodified_at(doc_, revision_of(old_), new_, {2, false}, fake, kClock);
      auto on_disk = dir_.read("Novel.md");
      ASSERT_TRUE(on_disk == old_ || on_disk == new_) << on_disk;
      // Old text on disk must not be answered as saved. New text with an error is accepted, since
      // a step after the rename can still fail; if the answer is a success, its revision must be
      // that of the new text.
      if (on_disk == old_) {
        EXPECT_TRUE(!outcome || outcome->status == SaveOutcome::Status::kBackupFailed);
      } else if (outcome) {
        EXPECT_TRUE(same_revision(outcome->revision, revision_of(new_)));
      }
      // No temporary file is ever left beside the document.
      EXPECT_EQ(testing::entries_of(dir_.root()), (std::vector<std::string>{"Novel.md", "_backup"}));
    }
  }
}

// What tells the same file from a copy: two names with one inode number on one file system are the
// same file, while a copy has its own.
struct Identity {
  ino_t inode;
  unsigned mode;
  long mtime;
};
Identity identity_of(const fs::path& path) {
  struct ::stat st {};
  ::stat(path.c_str(), &st);
  // The mask drops the file-type bits, so the mode compares directly with a value such as 0640.
  return {st.st_ino, st.st_mode & 07777u, st.st_mtim.tv_sec};
}

// The old file itself becomes the backup: its bytes are not written again, and it
// keeps its mode and time. Another name of the same file is left as it was.
TEST_F(SaveTest, TheBackupIsTheOldFileItself) {
  ::chmod(doc_.c_str(), 0640);
  // A freshly written copy would carry the current time, so this old one shows whether the file
  // itself was kept.
  testing::set_mtime(doc_, 1'600'000'000);
  // A second name for the same inode. If the save wrote into the old file instead of replacing it,
  // the new text would show up under this name too.
  fs::create_hard_link(doc_, dir_.path("Other name.md"));
  // Has to be taken before the save, while Novel.md still names the old file.
  const auto old_file = identity_of(doc_);
  FaultInjectingFileSystem recorder;
  auto outcome = write_if_unmodified_at(doc_, revision_of(old_), new_, {}, recorder, kClock);
  ASSERT_TRUE(outcome);
  ASSERT_EQ(outcome->status, SaveOutcome::Status::kSaved);

  const auto backup = dir_.path("_backup/Novel-2024-05-05T134501.md");
  EXPECT_EQ(dir_.read("_backup/Novel-2024-05-05T134501.md"), old_);
  const auto kept = identity_of(backup);
  EXPECT_EQ(kept.inode, old_file.inode);
  EXPECT_EQ(kept.mode, 0640u);
  EXPECT_EQ(kept.mtime, 1'600'000'000);
  // The document's name now leads to a different file, so the save put a new one in place rather
  // than rewriting the old.
  EXPECT_NE(identity_of(doc_).inode, old_file.inode);
  EXPECT_EQ(dir_.read("Novel.md"), new_);
  EXPECT_EQ(dir_.read("Other name.md"), old_);
  EXPECT_EQ(testing::entries_of(dir_.path("_backup")), (std::vector<std::string>{"Novel-2024-05-05T134501.md"}));
  // Only the new document's bytes are written.
  std::size_t writes = 0;
  // Each comparison adds 0 or 1, so this counts the write calls. A copied backup would bring the
  // count above one.
  for (const auto& call : recorder.calls()) writes += call.op == FileOp::kWrite;
  EXPECT_EQ(writes, 1u);
}

// Where no link can be made (another file system, none supported), the backup is
// a copy of the text that was read.
TEST_F(SaveTest, WhereTheFileCannotBeLinkedTheBackupIsACopy) {
  for (int error : {EXDEV, EPERM, ENOTSUP, EMLINK}) {
    SCOPED_TRACE(files::io_error(error).message);
    dir_.write("Novel.md", old_);
    fs::remove_all(dir_.path("_backup"));
    // Taken anew in each round, because the save of the round before put another file under this
    // name.
    const auto old_file = identity_of(doc_);
    FaultInjectingFileSystem fake;
    fake.fail(FileOp::kLink, error, 0);
    auto outcome = write_if_unmodified_at(doc_, revision_of(old_), new_, {}, fake, kClock);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->status, SaveOutcome::Status::kSaved);
    EXPECT_EQ(dir_.read("_backup/Novel-2024-05-05T134501.md"), old_);
    // A different inode proves that the fallback was taken: the text is equal, but the file is not
    // the old one.
    EXPECT_NE(identity_of(dir_.path("_backup/Novel-2024-05-05T134501.md")).inode, old_file.inode);
    EXPECT_EQ(dir_.read("Novel.md"), new_);
    EXPECT_EQ(testing::entries_of(dir_.path("_backup")), (std::vector<std::string>{"Novel-2024-05-05T134501.md"}));
  }
}

// A file changed in place after the read is not taken as the backup: the backup
// holds exactly the bytes the save read.
TEST_F(SaveTest, AFileChangedSinceTheReadIsCopiedNotLinked) {
  FaultInjectingFileSystem fake;
  fake.on_call([&](const FaultInjectingFileSystem::Call& call) {
    // The hook runs when the save is about to link, after it has read and checked the document.
    // The line is appended in place, so the linked file would hold it too. The temporary stream
    // closes at the end of the statement, which puts the text in the file before the link call
    // goes on.
    if (call.op == FileOp::kLink) std::ofstream(doc_, std::ios::app) << "late line\n";
  });
  auto outcome = write_if_unmodified_at(doc_, revision_of(old_), new_, {}, fake, kClock);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, SaveOutcome::Status::kSaved);
  // The late line is absent, so the save noticed the change and wrote the bytes it had read
  // instead of keeping the link.
  EXPECT_EQ(dir_.read("_backup/Novel-2024-05-05T134501.md"), old_);
  EXPECT_EQ(testing::entries_of(dir_.path("_backup")), (std::vector<std::string>{"Novel-2024-05-05T134501.md"}));
}

TEST_F(SaveTest, ALinkedBackupThatCannotBeFlushedWritesNothing) {
  FaultInjectingFileSystem fake;
  // The last argument narrows the failure to the backup folder; syncing the document's own folder
  // is not affected.
  fake.fail(FileOp::kSyncDir, EIO, 1, "_backup");
  auto outcome = write_if_unmodified_at(doc_, revision_of(old_), new_, {}, fake, kClock);
  ASSERT_TRUE(outcome);
  // A backup that is linked but not flushed counts as failed. Going on would replace the document
  // while its old text might not survive a power loss.
  EXPECT_EQ(outcome->status, SaveOutcome::Status::kBackupFailed);
  EXPECT_EQ(outcome->message, "Input/output error");
  // The revision is that of the untouched document, so the caller can pass it as the expected one
  // in a retry.
  EXPECT_TRUE(same_revision(outcome->revision, revision_of(old_)));
  EXPECT_EQ(dir_.read("Novel.md"), old_);
  EXPECT_EQ(testing::entries_of(dir_.root()), (std::vector<std::string>{"Novel.md", "_backup"}));

  fake.clear();
  fake.fail(FileOp::kSyncDir, EIO, 1, "_backup");
  // The plain save has no status for a failed backup, so the same fault comes back as an error
  // with the prefix "Backup failed: ".
  auto plain = write_with_scope_at(doc_, new_, {}, fake, kClock);
  ASSERT_FALSE(plain);
  EXPECT_EQ(plain.error().message, "Backup failed: Input/output error");
  EXPECT_EQ(dir_.read("Novel.md"), old_);
}

// Two saves in one second: the later backup takes the name, in one step.
TEST_F(SaveTest, TwoSavesInOneSecondKeepTheLaterBackup) {
  auto first = write_if_unmodified_at(doc_, revision_of(old_), new_, {}, files::real_file_system(), kClock);
  ASSERT_TRUE(first);
  // Passing on the first answer's revision lets saves follow each other without a new read. The
  // fixed clock gives both backups the same name.
  auto second = write_if_unmodified_at(doc_, first->revision, "# Third\n", {}, files::real_file_system(), kClock);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->status, SaveOutcome::Status::kSaved);
  // The backup holds the text from before the second save; the older "# Old" backup of the same
  // second has been replaced.
  EXPECT_EQ(dir_.read("_backup/Novel-2024-05-05T134501.md"), new_);
  EXPECT_EQ(testing::entries_of(dir_.path("_backup")), (std::vector<std::string>{"Novel-2024-05-05T134501.md"}));
}

TEST_F(SaveTest, PlainSaveCreatesAMissingDocumentWithoutBackup) {
  // There is no earlier text to keep, so not even the _backup folder is made.
  auto outcome = write_with_scope_at(dir_.path("New.md"), "fresh", {}, files::real_file_system(), kClock);
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(same_revision(*outcome, revision_of("fresh")));
  EXPECT_EQ(dir_.read("New.md"), "fresh");
  EXPECT_FALSE(fs::exists(dir_.path("_backup")));
}

TEST_F(SaveTest, PlainSaveIntoAMissingFolderCreatesNothing) {
  // The save creates the file but not its parent folder, and here the system's message comes back
  // without a prefix.
  auto outcome = write_with_scope_at(dir_.path("gone/New.md"), "fresh", {}, files::real_file_system(), kClock);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().message, "No such file or directory");
  EXPECT_FALSE(fs::exists(dir_.path("gone")));
}

TEST_F(SaveTest, PlainSaveBacksUpOnlyDifferentContent) {
  // Saving the text already on disk succeeds without a backup, so repeated saves do not fill the
  // backup folder with equal copies.
  ASSERT_TRUE(write_with_scope_at(doc_, old_, {}, files::real_file_system(), kClock));
  EXPECT_FALSE(fs::exists(dir_.path("_backup")));
  ASSERT_TRUE(write_with_scope_at(doc_, new_, {}, files::real_file_system(), kClock));
  EXPECT_EQ(dir_.read("_backup/Novel-2024-05-05T134501.md"), old_);
  EXPECT_EQ(dir_.read("Novel.md"), new_);
}

TEST_F(SaveTest, PlainSaveRefusesWhenItsBackupFails) {
  // The same obstacle as in the conditional test, but here the caller gets an error, and the
  // document must stay as it was.
  dir_.write("_backup", "a file");
  auto outcome = write_with_scope_at(doc_, new_, {}, files::real_file_system(), kClock);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().message, "Backup failed: File exists");
  EXPECT_EQ(dir_.read("Novel.md"), old_);
}

}  // namespace
}  // namespace tessmarch::document_io

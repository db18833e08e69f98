// A process killed in the middle of a save leaves the old or the new document,
// never a mix: a child saves and stops before each of its file calls in turn, and
// the parent kills it there with SIGKILL.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "document_io/saves.hpp"
#include "platform/files/fault_injecting_file_system.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::document_io {
namespace {

namespace fs = std::filesystem;
using files::FaultInjectingFileSystem;

const std::string kOld = std::string(200 * 1024, 'o') + "\n";
const std::string kNew = std::string(300 * 1024, 'n') + "\n";
const UnixClock kClock = [] { return std::uint64_t{1'714'916'701}; };

FileRevision old_revision() { return {std::nullopt, kOld.size(), sha256_hex(kOld)}; }

// Runs the save in a child that stops before its `stop_at`-th file call. Answers
// true when the child reached that call (and was killed there), false when it
// finished first.
bool save_in_child_and_kill(const fs::path& doc, std::size_t stop_at) {
  int reached[2];
  int hold[2];
  if (::pipe(reached) != 0 || ::pipe(hold) != 0) ADD_FAILURE() << "pipe";
  pid_t child = ::fork();
  if (child == 0) {
    ::close(reached[0]);
    ::close(hold[1]);
    FaultInjectingFileSystem fake;
    std::size_t calls = 0;
    fake.on_call([&](const FaultInjectingFileSystem::Call&) {
      if (calls++ != stop_at) return;
      char signal_byte = 'x';
      (void)!::write(reached[1], &signal_byte, 1);
      char never = 0;
      (void)!::read(hold[0], &never, 1);  // the parent never writes: wait here for the kill
    });
    auto saved = write_if_unmodified_at(doc, old_revision(), kNew, {}, fake, kClock);
    ::_exit(saved ? 0 : 1);
  }
  ::close(reached[1]);
  ::close(hold[0]);
  char byte = 0;
  bool stopped = ::read(reached[0], &byte, 1) == 1;
  if (stopped) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(reached[0]);
  ::close(hold[1]);
  if (!stopped) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  return stopped;
}

TEST(KilledSave, LeavesTheOldOrTheNewDocumentAtEveryStep) {
  testing_support::TempDir dir;
  auto doc = dir.path("Novel.md");
  bool saw_old = false;
  bool saw_new = false;
  for (std::size_t step = 0;; ++step) {
    SCOPED_TRACE(fmt::format("killed before file call {}", step));
    dir.write("Novel.md", kOld);
    fs::remove_all(dir.path("_backup"));
    bool killed = save_in_child_and_kill(doc, step);
    auto on_disk = dir.read("Novel.md");
    ASSERT_TRUE(on_disk == kOld || on_disk == kNew) << "mixed content of " << on_disk.size() << " bytes";
    (on_disk == kOld ? saw_old : saw_new) = true;
    if (!killed) {
      EXPECT_EQ(on_disk, kNew);
      break;
    }
    ASSERT_LT(step, 200u) << "the save never ends";
  }
  EXPECT_TRUE(saw_old);
  EXPECT_TRUE(saw_new);
}

}  // namespace
}  // namespace tessmarch::document_io

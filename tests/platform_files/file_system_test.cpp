// The file-call seam: the POSIX realisation's helpers, and the fake's faults.
#include "platform/files/file_system.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/files/fault_injecting_file_system.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::files {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// With exclusive set, the open fails when the name is taken at all, even by a link that leads
// nowhere. The tests rely on this to know that a file they open for writing is new and empty.
OpenMode create_new() {
  OpenMode mode;
  mode.access = OpenMode::kWrite;
  mode.create = true;
  mode.exclusive = true;
  return mode;
}

TEST(RealFileSystem, MakesNestedFoldersAndRemovesTheTreeWithoutFollowingLinks) {
  TempDir dir;
  auto& real = real_file_system();
  dir.write("outside/keep.txt", "keep");
  ASSERT_TRUE(make_dirs(real, dir.path("tree/a/b")));
  ASSERT_TRUE(make_dirs(real, dir.path("tree/a/b")));  // existing is fine
  dir.write("tree/a/b/file.txt", "x");
  // The link leads out of the tree that is about to be removed. A removal that walked through it
  // would delete outside/keep.txt, which the last check reads back.
  fs::create_directory_symlink(dir.path("outside"), dir.path("tree/a/link"));

  ASSERT_TRUE(remove_tree(real, dir.path("tree")));
  EXPECT_FALSE(fs::exists(dir.path("tree")));
  EXPECT_EQ(dir.read("outside/keep.txt"), "keep");
}

TEST(RealFileSystem, MakeDirsRefusesAFileInTheWay) {
  TempDir dir;
  dir.write("file", "x");
  // The parent of the wanted folder is a regular file, so the existing name must be reported as
  // EEXIST and not accepted as a folder that is already there.
  auto made = make_dirs(real_file_system(), dir.path("file/sub"));
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().code, EEXIST);
}

TEST(RealFileSystem, ExclusiveCreateRefusesADanglingLink) {
  TempDir dir;
  fs::create_symlink(dir.path("nowhere"), dir.path("link"));
  // The link itself counts as existing although its target does not. A check that followed it
  // would report the name as free.
  EXPECT_TRUE(exists_no_follow(real_file_system(), dir.path("link")));
  auto fd = real_file_system().open(dir.path("link"), create_new());
  ASSERT_FALSE(fd);
  EXPECT_EQ(fd.error().code, EEXIST);
  // A create that followed the link would have made this file, so its absence shows that the open
  // stopped at the link.
  EXPECT_FALSE(fs::exists(dir.path("nowhere")));
}

TEST(RealFileSystem, ErrorsCarryTheSystemsText) {
  TempDir dir;
  auto st = real_file_system().stat(dir.path("missing"), Follow::kLinks);
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().code, ENOENT);
  EXPECT_EQ(st.error().message, "No such file or directory");
}

TEST(FaultInjectingFileSystem, FailsOnlyTheNthCallOfAnOperation) {
  TempDir dir;
  FaultInjectingFileSystem fake;
  // The last argument picks the call to fail, counted from 1. The first and third folders are
  // therefore made, and the second call returns the error without touching the disk.
  fake.fail(FileOp::kMakeDir, EACCES, 2);
  EXPECT_TRUE(fake.make_dir(dir.path("one"), 0777));
  auto second = fake.make_dir(dir.path("two"), 0777);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().code, EACCES);
  EXPECT_EQ(second.error().message, "Permission denied");
  EXPECT_FALSE(fs::exists(dir.path("two")));
  EXPECT_TRUE(fake.make_dir(dir.path("three"), 0777));
}

TEST(FaultInjectingFileSystem, PathFilterCountsOnlyMatchingCalls) {
  TempDir dir;
  FaultInjectingFileSystem fake;
  // With 0 in place of a call number the fault does not wear out: both matching calls fail. The
  // filter matches part of the path, so "blocked-too" is caught by "blocked" as well.
  fake.fail(FileOp::kMakeDir, EACCES, 0, "blocked");
  EXPECT_TRUE(fake.make_dir(dir.path("open"), 0777));
  EXPECT_FALSE(fake.make_dir(dir.path("blocked"), 0777));
  EXPECT_FALSE(fake.make_dir(dir.path("blocked-too"), 0777));
}

TEST(FaultInjectingFileSystem, DiskFullTakesWhatFitsThenRefuses) {
  TempDir dir;
  FaultInjectingFileSystem fake;
  // The budget is counted in bytes. Of the ten bytes written, "01234" reaches the file, and the
  // remaining five meet ENOSPC, which write_all passes on. The partial file stays, and the
  // descriptor is still open for the test to close.
  fake.fail_writes_after(5, ENOSPC);
  auto fd = fake.open(dir.path("f"), create_new());
  ASSERT_TRUE(fd);
  auto written = write_all(fake, *fd, std::string_view("0123456789"));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().code, ENOSPC);
  ASSERT_TRUE(fake.close(*fd));
  EXPECT_EQ(dir.read("f"), "01234");
}

TEST(FaultInjectingFileSystem, HookSeesEveryCallWithThePathOfItsDescriptor) {
  TempDir dir;
  FaultInjectingFileSystem fake;
  std::vector<std::string> seen;
  // Write, sync and close are given a descriptor and no path, so the fake has to remember which
  // path each open returned it for. File names alone are compared because the temporary folder
  // differs from run to run.
  fake.on_call([&](const FaultInjectingFileSystem::Call& call) {
    seen.push_back(std::string(op_name(call.op)) + " " + call.path.filename().string());
  });
  auto fd = fake.open(dir.path("f"), create_new());
  ASSERT_TRUE(fd);
  ASSERT_TRUE(write_all(fake, *fd, std::string_view("x")));
  ASSERT_TRUE(fake.sync(*fd));
  ASSERT_TRUE(fake.close(*fd));
  EXPECT_EQ(seen, (std::vector<std::string>{"open f", "write f", "sync f", "close f"}));
  EXPECT_EQ(fake.calls().size(), 4u);
}

TEST(RealFileSystem, RenameNoReplaceMovesAFolderOnlyOntoNothing) {
  TempDir dir;
  auto& real = real_file_system();
  dir.write("old/pic.png", "pic");
  ASSERT_TRUE(real.rename_no_replace(dir.path("old"), dir.path("new")));
  EXPECT_EQ(dir.read("new/pic.png"), "pic");
  EXPECT_FALSE(fs::exists(dir.path("old")));

  // Whatever is at the target stays: an empty folder, a file, a dangling link.
  dir.write("src/a.png", "a");
  // An empty folder is the telling case: a plain POSIX rename may replace it with another folder,
  // so a refusal here shows that the no-replace rule is really applied.
  fs::create_directory(dir.path("empty"));
  dir.write("file", "keep");
  fs::create_symlink(dir.path("nowhere"), dir.path("dangling"));
  // The same source is used for each target, so a refused move must leave it whole or the next
  // round would have nothing to move.
  for (const char* target : {"empty", "file", "dangling"}) {
    SCOPED_TRACE(target);
    auto moved = real.rename_no_replace(dir.path("src"), dir.path(target));
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error().code, EEXIST);
    EXPECT_EQ(dir.read("src/a.png"), "a");
  }
  EXPECT_EQ(dir.read("file"), "keep");
  EXPECT_TRUE(fs::is_symlink(dir.path("dangling")));
}

TEST(FaultInjectingFileSystem, FailsRenameNoReplaceOnCommandAndCountsItByTarget) {
  TempDir dir;
  dir.write("a/x", "x");
  FaultInjectingFileSystem faulty;
  // The filter is compared with the target, since that is the path recorded for a rename. The
  // fault covers one call, so the same rename succeeds when repeated below.
  faulty.fail(FileOp::kRenameNoReplace, EXDEV, 1, "b");
  auto moved = faulty.rename_no_replace(dir.path("a"), dir.path("b"));
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error().code, EXDEV);
  EXPECT_TRUE(fs::exists(dir.path("a/x")));
  ASSERT_TRUE(faulty.rename_no_replace(dir.path("a"), dir.path("b")));
  auto calls = faulty.calls();
  // The refused call is recorded along with the one that succeeded.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].op, FileOp::kRenameNoReplace);
  EXPECT_EQ(calls[0].path, dir.path("b"));
  EXPECT_EQ(op_name(FileOp::kRenameNoReplace), "rename_no_replace");
}

TEST(RealFileSystem, StatOfADescriptorNamesWhatWasOpened) {
  TempDir dir;
  auto file = dir.write("a.json", "12345");
  auto other = dir.write("b.json", "1");
  auto& fs = real_file_system();
  auto fd = fs.open(file, {});
  ASSERT_TRUE(fd);
  FdGuard guard(fs, *fd);
  // The path is taken by a link to another file; the descriptor still names the first.
  std::filesystem::remove(file);
  // Looking the path up again would now reach b.json with its 1 byte. The descriptor still refers
  // to the removed file, so the size must be 5.
  std::filesystem::create_symlink(other, file);
  auto st = fs.stat_fd(*fd);
  ASSERT_TRUE(st);
  EXPECT_EQ(st->kind, FileKind::kRegular);
  EXPECT_EQ(st->size, 5u);
}

TEST(RealFileSystem, ReadAtReadsFromTheOffsetAndLeavesThePositionAlone) {
  TempDir dir;
  auto file = dir.write("digits", "0123456789");
  auto& fs = real_file_system();
  auto fd = fs.open(file, {});
  ASSERT_TRUE(fd);
  FdGuard guard(fs, *fd);
  std::string buffer(4, '\0');
  // Four bytes from offset 3 of "0123456789" are "3456".
  ASSERT_EQ(*fs.read_at(*fd, buffer, 3), 4u);
  EXPECT_EQ(buffer, "3456");
  // From offset 8 two bytes remain, so a short count comes back and only that much of the buffer
  // may be used.
  ASSERT_EQ(*fs.read_at(*fd, buffer, 8), 2u);
  EXPECT_EQ(buffer.substr(0, 2), "89");
  // Offset 10 is the end of the file, which gives a count of 0 and not an error.
  EXPECT_EQ(*fs.read_at(*fd, buffer, 10), 0u);
  // An ordinary read still starts at the first byte. Had the positional reads moved the
  // descriptor's position, "0123" would not come back.
  ASSERT_EQ(*fs.read(*fd, buffer), 4u);
  EXPECT_EQ(buffer, "0123");
}

TEST(FaultInjectingFileSystem, FailsPositionalReadsByTheirOwnName) {
  TempDir dir;
  auto file = dir.write("a", "abc");
  FaultInjectingFileSystem fake;
  // Without a call number the fault hits the first positional read and is then used up. The plain
  // read before it passes, because the two kinds of read are counted as separate operations.
  fake.fail(FileOp::kReadAt, EIO);
  auto fd = fake.open(file, {});
  ASSERT_TRUE(fd);
  FdGuard guard(fake, *fd);
  std::string buffer(3, '\0');
  EXPECT_TRUE(fake.read(*fd, buffer));
  EXPECT_EQ(fake.read_at(*fd, buffer, 0).error().code, EIO);
  ASSERT_TRUE(fake.read_at(*fd, buffer, 1));
  auto calls = fake.calls();
  EXPECT_EQ(calls.back().op, FileOp::kReadAt);
  EXPECT_EQ(calls.back().path, file);
  EXPECT_EQ(op_name(FileOp::kReadAt), "read_at");
}

TEST(FaultInjectingFileSystem, ReordersListingsAndFailsDescriptorStats) {
  TempDir dir;
  dir.write("a", "");
  dir.write("b", "");
  dir.write("c", "");
  FaultInjectingFileSystem fake;
  // Sorting through reverse iterators puts the names in descending order. The order in which a
  // folder lists its entries is not specified, so the hook must set the complete order for the
  // result to be predictable.
  fake.reorder_listings([](std::vector<std::string>& names) { std::sort(names.rbegin(), names.rend()); });
  EXPECT_EQ(*fake.list_dir(dir.root()), (std::vector<std::string>{"c", "b", "a"}));
  fake.fail(FileOp::kStatFd, EIO);
  auto fd = fake.open(dir.path("a"), {});
  ASSERT_TRUE(fd);
  // The fault is used up by this call, and the same descriptor can be asked again at once with
  // success.
  EXPECT_EQ(fake.stat_fd(*fd).error().code, EIO);
  EXPECT_TRUE(fake.stat_fd(*fd));
  (void)fake.close(*fd);
  EXPECT_EQ(op_name(FileOp::kStatFd), "stat_fd");
}

}  // namespace
}  // namespace tessmarch::files

// Carrying out a rename: a failure at any move or any step of a text write is
// undone byte for byte; failed undo steps are named; changes on disk after
// planning are caught; a change of case on a volume that ignores case.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/files/fault_injecting_file_system.hpp"
#include "projects/fixtures.hpp"
#include "projects/project_common.hpp"
#include "projects/project_rename.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::projects {
namespace {

namespace fs = std::filesystem;
using files::FaultInjectingFileSystem;
using files::FileOp;
using testing_support::TempDir;

files::FileSystem& real() { return files::real_file_system(); }

// The texts a caller would hand in with the rename: the image link and the file list already use
// the new name. They are written as given, so the tests can compare the files with them byte for
// byte.
const std::string kNewDocument = "---\nfile_open: false\n---\n# Board\n\n![x](assets/doc-saga/a.png)\n";
const std::string kNewSession =
    "{\"type\":\"markdown-kanban-session\",\"version\":1,\"files\":[{\"path\":\"Saga.md\"}]}";

// The project with translations, its document readable by its owner and group only.
testing::Project write_project(const TempDir& dir) {
  // Besides the novel's own files there are two translations, so a rename has several moves before
  // its text writes and an undo has something to take back at each of them.
  auto p = testing::write_novel(dir);
  dir.write("Novel_de_v001.json", "{\"de\":1}");
  dir.write("Novel_fr_v002.json", "{\"fr\":2}");
  // 0640 differs from the mode a new file usually gets, so a text write that lost the old bits
  // would show.
  fs::permissions(p.document, fs::perms(0640));
  return p;
}

RenamePlan plan_of(const fs::path& source, const std::string& name = "Saga") {
  auto made = plan_rename(real(), source, name);
  // An ASSERT cannot be used in a function that returns a value, so a failed plan is only recorded
  // here.
  EXPECT_TRUE(made) << made.error().message;
  return *made;
}

bool has_temporary_files(const fs::path& root) {
  // Searches subfolders too. The prefix is the one that the rename gives to its temporary files,
  // so a match after a run is a leftover.
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path().filename().string().starts_with(".tessmarch-rename-")) return true;
  return false;
}

// The full course without faults: files, session, translations and the asset folder with its
// subfolder move, then both new texts are written at the new places.
TEST(RenameExecution, MovesEverythingAndWritesTheTextsKeepingTheirBits) {
  TempDir dir;
  auto p = write_project(dir);
  auto plan = plan_of(p.document);
  auto done = execute_rename(real(), plan, kNewDocument, kNewSession);
  ASSERT_TRUE(done) << done.error().message;
  EXPECT_EQ(done->target_path, dir.path("Saga.md"));
  EXPECT_EQ(dir.read("Saga.md"), kNewDocument);
  EXPECT_EQ(dir.read("Saga.session.json"), kNewSession);
  EXPECT_EQ(dir.read("Saga.md.tessmarch-map.json"), testing::kSideText);
  EXPECT_EQ(dir.read("assets/doc-saga/sub/b.png"), testing::kBigAsset);
  EXPECT_EQ(dir.read("Saga_fr_v002.json"), "{\"fr\":2}");
  // The new text replaces the document, yet the bits set before the rename must still be there.
  EXPECT_EQ(fs::status(dir.path("Saga.md")).permissions(), fs::perms(0640));
  for (const char* old : {"Novel.md", "Novel.md.tessmarch-map.json", "assets/doc-novel", "Novel.session.json",
                          "Novel_de_v001.json"})
    EXPECT_FALSE(fs::exists(dir.path(old))) << old;
  EXPECT_FALSE(has_temporary_files(dir.root()));
}

TEST(RenameExecution, TextsEqualToTheOldOnesAreNotWritten) {
  TempDir dir;
  auto p = write_project(dir);
  FaultInjectingFileSystem fake;
  // A text equal to the one on disk counts as no change, just like nullopt for the session. The
  // plan is made on the real file system, so the fake records the execution alone.
  ASSERT_TRUE(execute_rename(fake, plan_of(p.document), std::string(testing::kNovelText), std::nullopt));
  for (const auto& call : fake.calls()) EXPECT_NE(call.op, FileOp::kWrite);
  EXPECT_EQ(dir.read("Saga.md"), testing::kNovelText);
}

// Runs once without faults to count the calls of each kind, then repeats the rename with one call
// failing at a time. Whatever fails, the project must end either fully renamed or exactly as
// before.
TEST(RenameExecution, AFailureAtAnyMoveOrWriteStepIsUndoneByteForByte) {
  // Calls of each kind in the clean run. These numbers bound the loops below, so a step added to
  // the rename is covered without changing the test.
  std::map<FileOp, int> counts;
  {
    TempDir dir;
    auto p = write_project(dir);
    FaultInjectingFileSystem fake;
    ASSERT_TRUE(execute_rename(fake, plan_of(p.document), kNewDocument, kNewSession));
    for (const auto& call : fake.calls()) ++counts[call.op];
  }
  int undone = 0;
  for (const auto& [op, count] : counts) {
    // Counting starts at 1: an operation called three times gives three runs, failing at its
    // first, second and third call. Each run gets a fresh folder, since the last one may have been
    // renamed.
    for (int nth = 1; nth <= count; ++nth) {
      SCOPED_TRACE(std::string(files::op_name(op)) + " #" + std::to_string(nth));
      TempDir dir;
      auto p = write_project(dir);
      auto plan = plan_of(p.document);
      // Taken after planning and before the fault, so it is the state that an undo has to restore.
      const auto before = testing::tree_of(dir.root());
      FaultInjectingFileSystem fake;
      fake.fail(op, EIO, nth);
      auto done = execute_rename(fake, plan, kNewDocument, kNewSession);
      // Checked before the branch, because neither a completed nor an undone rename may leave a
      // temporary file.
      EXPECT_FALSE(has_temporary_files(dir.root()));
      if (done) {
        // Only a call whose failure changes nothing (a folder flush, taking over
        // the permission bits, resolving a session entry that is then compared
        // lexically) may still end in a completed rename.
        EXPECT_TRUE(op == FileOp::kSyncDir || op == FileOp::kClose || op == FileOp::kSetMode ||
                    op == FileOp::kStat || op == FileOp::kStatFd || op == FileOp::kCanonical)
            << "succeeded despite the failure";
        // When the rename is reported as done, the new text must really be in place.
        EXPECT_EQ(dir.read("Saga.md"), kNewDocument);
        continue;
      }
      EXPECT_TRUE(testing::tree_of(dir.root()) == before) << done.error().message;
      // Failures with another text may occur too, so only those reported as undone are counted.
      if (done.error().message.starts_with("Rename failed and nothing was changed: ")) ++undone;
      // With a single fault the undo itself meets no failure, so no step may be reported as left
      // over.
      EXPECT_EQ(done.error().message.find("Could not undo"), std::string::npos) << done.error().message;
    }
  }
  // Every move and both writes failed once at least.
  EXPECT_GE(undone, counts[FileOp::kRenameNoReplace] + 2);
}

TEST(RenameExecution, TheSessionWriteFailingUndoesTheDocumentWriteAndEveryMove) {
  TempDir dir;
  auto p = write_project(dir);
  auto plan = plan_of(p.document);
  const auto before = testing::tree_of(dir.root());
  FaultInjectingFileSystem fake;
  // Moves use the exclusive rename, so the plain one is counted for text writes alone: the first
  // places the document and the second the session.
  fake.fail(FileOp::kRename, ENOSPC, 2);  // the second text write takes its file's place
  auto done = execute_rename(fake, plan, kNewDocument, kNewSession);
  EXPECT_EQ(done.error().message, "Rename failed and nothing was changed: Cannot write " + dir.path("Saga.session.json").string() +
                                      ": No space left on device (os error 28)");
  // By the time of the fault all moves and the document's new text were in place, so an equal tree
  // means that each of them was taken back.
  EXPECT_TRUE(testing::tree_of(dir.root()) == before);
}

TEST(RenameExecution, UndoStepsThatFailAreNamedWriteUndosFirst) {
  TempDir dir;
  auto p = write_project(dir);
  auto plan = plan_of(p.document);
  // Keeps the long expected message readable, in which the folder occurs several times.
  const auto r = dir.root().string();
  FaultInjectingFileSystem fake;
  fake.fail(FileOp::kRename, EIO, 2);     // the session write
  // Writing the document's old text back: the third such call, the second that the
  // fault above lets through.
  fake.fail(FileOp::kRename, EACCES, 2);
  // The filter looks at where a move leads. On the way forward the folder goes to doc-saga and
  // does not match; the undo leads to doc-novel and fails.
  fake.fail(FileOp::kRenameNoReplace, EACCES, 1, "assets/doc-novel");  // moving the asset folder back
  auto done = execute_rename(fake, plan, kNewDocument, kNewSession);
  // The cause comes first, then the failed undo steps in the order they were tried, joined by
  // semicolons: the text write before the folder move.
  EXPECT_EQ(done.error().message,
            "Rename failed: Cannot write " + r + "/Saga.session.json: Input/output error (os error 5). Could not undo: "
            "Cannot write " + r + "/Saga.md: Permission denied (os error 13); Cannot rename " + r +
            "/assets/doc-saga to " + r + "/assets/doc-novel: Permission denied (os error 13)");
  // Every other step was undone.
  EXPECT_EQ(dir.read("Novel.md"), kNewDocument);
  // The undo goes on after a step that fails. The folder keeps its new name while the files around
  // it are back under their old ones.
  EXPECT_TRUE(fs::exists(dir.path("assets/doc-saga")));
  EXPECT_EQ(dir.read("Novel.session.json"), testing::kSessionText);
  EXPECT_TRUE(fs::exists(dir.path("Novel_fr_v002.json")));
  EXPECT_FALSE(has_temporary_files(dir.root()));
}

// The plan is still right when the execution checks it again; the target appears just before the
// move that needs it, so only the exclusive rename can notice.
TEST(RenameExecution, ATargetTakenAfterTheReplanIsNeverReplaced) {
  TempDir dir;
  auto p = write_project(dir);
  auto plan = plan_of(p.document);
  FaultInjectingFileSystem fake;
  const auto session_target = dir.path("Saga.session.json");
  fake.on_call([&](const FaultInjectingFileSystem::Call& call) {
    // The hook runs before the call is carried out, and the recorded path is the destination. The
    // temporary stream closes at the end of its statement, so the file is complete when the move
    // is tried. The existence check keeps the file from being written twice.
    if (call.op == FileOp::kRenameNoReplace && call.path == session_target && !fs::exists(session_target))
      std::ofstream(session_target) << "someone else's";
  });
  auto done = execute_rename(fake, plan, std::nullopt, std::nullopt);
  EXPECT_EQ(done.error().message,
            "Rename failed and nothing was changed: " + session_target.string() + " already exists");
  // The foreign file must survive the undo too; an undo that cleared the planned targets would
  // delete it.
  EXPECT_EQ(dir.read("Saga.session.json"), "someone else's");
  EXPECT_EQ(dir.read("Novel.md"), testing::kNovelText);
  // The assets are back under their old name, just like the document.
  EXPECT_TRUE(fs::exists(dir.path("assets/doc-novel/a.png")));
}

// One change between planning and execution, and the answer it must get.
struct RenameDiskChange {
  const char* name;
  // May change the folder, the plan or either new text. The plan is passed by reference because
  // some cases make a new one after changing the disk.
  std::function<void(const TempDir&, RenamePlan&, std::optional<std::string>&, std::optional<std::string>&)> change;
  std::string answer;
};

class RenameDiskChanges : public ::testing::TestWithParam<RenameDiskChange> {};

TEST_P(RenameDiskChanges, AreRefusedBeforeAnythingMoves) {
  const auto& c = GetParam();
  TempDir dir;
  auto p = write_project(dir);
  auto plan = plan_of(p.document);
  // Both texts are given by default; a case resets one when it would get in the way of the refusal
  // it is after.
  std::optional<std::string> document = kNewDocument, session = kNewSession;
  c.change(dir, plan, document, session);
  // Taken after the change, since the change itself alters the folder. What is tested is that the
  // refused rename adds nothing to it.
  const auto before = testing::tree_of(dir.root());
  auto done = execute_rename(real(), plan, document, session);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().message, c.answer);
  EXPECT_TRUE(testing::tree_of(dir.root()) == before);
}

// Most refusals come from comparing the given plan with a fresh one. The last two cases make a new
// plan after their change, so the plan fits and the new texts are what is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenameDiskChanges,
    ::testing::Values(
        RenameDiskChange{"DocumentEdited",
                         [](const TempDir& d, RenamePlan&, auto&, auto&) { d.write("Novel.md", "saved again"); },
                         kProjectChanged},
        RenameDiskChange{"SessionEdited",
                         [](const TempDir& d, RenamePlan&, auto&, auto&) {
                           // The session still lists Novel.md and so still belongs to the
                           // document; what differs from the plan is its content.
                           d.write("Novel.session.json",
                                   R"({"type":"markdown-kanban-session","version":1,"files":[{"path":"Novel.md"},{"path":"x.md"}]})");
                         },
                         kProjectChanged},
        RenameDiskChange{"SideFileRemoved",
                         [](const TempDir& d, RenamePlan&, auto&, auto&) {
                           // A fresh plan no longer has a move for this file, so the two lists
                           // differ.
                           fs::remove(d.path("Novel.md.tessmarch-map.json"));
                         },
                         kProjectChanged},
        RenameDiskChange{"TranslationAdded",
                         [](const TempDir& d, RenamePlan&, auto&, auto&) { d.write("Novel_it_v1.json", "{}"); },
                         kProjectChanged},
        RenameDiskChange{"MovesReordered",
                         [](const TempDir&, RenamePlan& plan, auto&, auto&) {
                           // The same moves in another order are not the same plan, since they are
                           // compared place by place.
                           std::swap(plan.moves[4], plan.moves[5]);
                         },
                         kProjectChanged},
        RenameDiskChange{"TargetCreated",
                         [](const TempDir& d, RenamePlan&, auto&, auto&) { d.write("Saga.md", "mine"); },
                         "Saga.md already exists. Choose another name."},
        RenameDiskChange{"NowOpen",
                         [](const TempDir& d, RenamePlan&, auto&, auto&) {
                           // The edit makes the plan outdated as well, but the answer is
                           // kStillOpen and not kProjectChanged, so the open state is judged
                           // before the plans are compared.
                           d.write("Novel.md", "---\nfile_open: true\n---\n");
                         },
                         kStillOpen},
        RenameDiskChange{"DocumentTextWithoutPaths",
                         [](const TempDir& d, RenamePlan& plan, auto&, auto&) {
                           // The new plan matches the edited file. A text without any paths has
                           // nothing that a rename must update, so handing in a new document text
                           // is refused.
                           d.write("Novel.md", "plain");
                           plan = *plan_rename(real(), d.path("Novel.md"), "Saga");
                         },
                         kNoDocumentPaths},
        RenameDiskChange{"NoSession",
                         [](const TempDir& d, RenamePlan& plan, auto& document, auto&) {
                           // Without a session file there is no place for the session text. The
                           // document text is reset so that the session text alone decides the
                           // answer.
                           fs::remove(d.path("Novel.session.json"));
                           plan = *plan_rename(real(), d.path("Novel.md"), "Saga");
                           document.reset();
                         },
                         kNoSessionToUpdate}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RenameExecution, PathsCompareByComponents) {
  TempDir dir;
  auto p = write_project(dir);
  auto plan = plan_of(p.document);
  // A trailing slash here and a doubled one below change the spelling but not the components, so
  // the plan still equals the fresh one.
  plan.moves[2].target = plan.moves[2].target.string() + "/";
  plan.moves[0].source = dir.root().string() + "//Novel.md";
  EXPECT_TRUE(execute_rename(real(), plan, std::nullopt, std::nullopt));
}

TEST(RenameExecution, TheAnswerIsTheFreshPlansTarget) {
  TempDir dir;
  auto p = write_project(dir);
  auto plan = plan_of(p.document);
  plan.target_path = "/etc/passwd";  // never compared, never acted on, never answered
  auto done = execute_rename(real(), plan, std::nullopt, std::nullopt);
  ASSERT_TRUE(done) << done.error().message;
  // The execution makes its own plan from the source and the new name and answers with that plan's
  // target.
  EXPECT_EQ(done->target_path, dir.path("Saga.md"));
}

// A volume that ignores case, as far as the rename can tell: `alias` answers the
// status of `name` while no file of its own exists under it.
class CaseInsensitiveNames final : public files::FileSystem {
 public:
  // The name is the file as it exists and the alias is the same name in other letters. Both must
  // be spelled as the rename will ask for them, because they are compared as paths.
  CaseInsensitiveNames(fs::path name, fs::path alias) : name_(std::move(name)), alias_(std::move(alias)) {}
  files::IoResult<files::FileStat> stat(const fs::path& path, files::Follow follow) override {
    // The alias answers only while the file is still under its name. Once it has moved to a
    // temporary name, the status of the name fails, and the alias looks free as it would on such a
    // volume. The check asks the inner file system, since asking this one would come back here.
    if (path == alias_ && !files::exists_no_follow(inner_, alias_)) return inner_.stat(name_, follow);
    return inner_.stat(path, follow);
  }
  // This and the calls around it pass straight through, because case matters only for status and
  // for the exclusive rename.
  files::IoResult<files::FileStat> stat_fd(int fd) override { return inner_.stat_fd(fd); }
  files::IoResult<int> open(const fs::path& p, const files::OpenMode& m) override { return inner_.open(p, m); }
  files::IoResult<std::size_t> read(int fd, std::span<char> b) override { return inner_.read(fd, b); }
  files::IoResult<std::size_t> read_at(int fd, std::span<char> b, std::uint64_t at) override {
    return inner_.read_at(fd, b, at);
  }
  files::IoResult<std::size_t> write(int fd, std::span<const char> d) override { return inner_.write(fd, d); }
  files::IoResult<void> sync(int fd) override { return inner_.sync(fd); }
  files::IoResult<void> set_mode(int fd, std::uint32_t m) override { return inner_.set_mode(fd, m); }
  files::IoResult<void> set_owner(int fd, std::uint32_t u, std::uint32_t g) override { return inner_.set_owner(fd, u, g); }
  files::IoResult<void> close(int fd) override { return inner_.close(fd); }
  files::IoResult<void> rename(const fs::path& a, const fs::path& b) override { return inner_.rename(a, b); }
  files::IoResult<void> sync_dir(const fs::path& f) override { return inner_.sync_dir(f); }
  files::IoResult<void> remove(const fs::path& p) override { return inner_.remove(p); }
  files::IoResult<void> make_dir(const fs::path& p, std::uint32_t m) override { return inner_.make_dir(p, m); }
  files::IoResult<std::vector<std::string>> list_dir(const fs::path& f) override { return inner_.list_dir(f); }
  files::IoResult<fs::path> read_link(const fs::path& l) override { return inner_.read_link(l); }
  files::IoResult<fs::path> canonical(const fs::path& p) override { return inner_.canonical(p); }
  files::IoResult<void> link(const fs::path& a, const fs::path& b) override { return inner_.link(a, b); }
  // Plays the volume's refusal of a direct move: as long as the file is under its name, the alias
  // counts as taken. After a move to a temporary name the way is free.
  files::IoResult<void> rename_no_replace(const fs::path& a, const fs::path& b) override {
    // Noted before the answer, so refused attempts are in the list as well.
    moves_.push_back(b);
    if (b == alias_ && !files::exists_no_follow(inner_, alias_) && files::exists_no_follow(inner_, name_))
      return files::io_error(EEXIST);  // the volume sees the file itself there
    return inner_.rename_no_replace(a, b);
  }
  // Public so that the test can read the destinations in the order they were tried.
  std::vector<fs::path> moves_;

 private:
  // Bound here and not in the constructor; it is the real file system, so the files in the
  // temporary folder are truly moved.
  files::FileSystem& inner_ = files::real_file_system();
  fs::path name_, alias_;
};

TEST(RenameExecution, AChangeOfCaseOnlyGoesThroughATemporaryName) {
  TempDir dir;
  auto doc = dir.write("Novel.md", "# Board\n");
  CaseInsensitiveNames volume(doc, dir.path("novel.md"));
  // The alias already answers a status, so the planner must see that it is the same file and not a
  // target that is taken.
  auto plan = plan_rename(volume, doc, "novel");
  ASSERT_TRUE(plan) << plan.error().message;
  auto done = execute_rename(volume, *plan, std::nullopt, std::nullopt);
  ASSERT_TRUE(done) << done.error().message;
  EXPECT_EQ(dir.read("novel.md"), "# Board\n");
  EXPECT_FALSE(fs::exists(dir.path("Novel.md")));
  // Exactly two moves: to the temporary name and on to the new one. A direct attempt would be in
  // the list too, so none was made.
  ASSERT_EQ(volume.moves_.size(), 2u);
  // The process id is part of the temporary name; what follows it is left open.
  EXPECT_TRUE(volume.moves_[0].filename().string().starts_with(".tessmarch-rename-" + std::to_string(::getpid()) + "-"));
  EXPECT_EQ(volume.moves_[1], dir.path("novel.md"));
}

// The same on a real vfat volume, where the machine can make and mount one.
TEST(RenameExecution, AChangeOfCaseOnlyOnAVfatVolume) {
  TempDir dir;
  auto image = dir.path("vfat.img");
  auto mount_point = dir.path("mnt");
  fs::create_directory(mount_point);
  // The image is a plain file of 8 MB. The paths are quoted because the whole line goes through
  // the shell.
  const auto make = "truncate -s 8M '" + image.string() + "' && mkfs.vfat '" + image.string() + "' >/dev/null 2>&1";
  // Evaluated from left to right: without root nothing is run, and nothing is mounted unless the
  // image was made. A skip therefore leaves no mount behind.
  if (::geteuid() != 0 || std::system(make.c_str()) != 0 ||
      std::system(("mount -o loop '" + image.string() + "' '" + mount_point.string() + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no vfat volume can be made and mounted here";
  // Declared after the temporary folder and so destroyed before it. The volume has to be unmounted
  // before the folder around it is removed, also when an assertion ends the test early.
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount(at.c_str()); }
  } unmount{mount_point};
  auto doc = mount_point / "Novel.md";
  // The temporary stream closes at the end of the statement, so the text is written before the
  // plan reads it.
  std::ofstream(doc) << "# Board\n";
  auto plan = plan_rename(real(), doc, "novel");
  ASSERT_TRUE(plan) << plan.error().message;
  ASSERT_TRUE(execute_rename(real(), *plan, std::nullopt, std::nullopt));
  // The folder is listed because asking whether Novel.md exists would say yes for either spelling
  // on this volume.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(mount_point)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"novel.md"});
}

TEST(RenameExecution, WritingIntoAFolderThatRefusesNewFiles) {
  TempDir dir;
  auto file = dir.write("Novel.md", "old");
  FaultInjectingFileSystem fake;
  // The 0 makes each matching call fail, and the filter limits that to the temporary file, so
  // opening the document itself still works.
  fake.fail(FileOp::kOpen, EACCES, 0, ".tessmarch-rename-");
  // The error names the file the caller asked for, not the temporary one that could not be
  // created.
  EXPECT_EQ(write_rename_text(fake, file, "new").error().message,
            "Cannot write " + file.string() + ": Permission denied (os error 13)");
  EXPECT_EQ(dir.read("Novel.md"), "old");
  EXPECT_FALSE(has_temporary_files(dir.root()));
}

TEST(RenameNoReplace, NeverReplacesAFolderOrAFileEvenWithoutKernelSupport) {
  TempDir dir;
  dir.write("a/x", "a");
  fs::create_directory(dir.path("empty"));
  // A plain rename may put a folder in the place of an empty one, so this case shows that the
  // exclusive form is used.
  EXPECT_EQ(rename_no_replace(real(), dir.path("a"), dir.path("empty")).error().code, EEXIST);
  // A volume without the exclusive rename: files go by a new link, folders by a look first.
  FaultInjectingFileSystem fake;
  // EINVAL is how a volume says that it does not know the exclusive rename. It is returned for
  // each such call, so the moves below take the other way.
  fake.fail(FileOp::kRenameNoReplace, EINVAL, 0);
  dir.write("f", "f");
  dir.write("g", "g");
  // A new link is refused when its name is taken, so the look and the claim are a single step for
  // files.
  EXPECT_EQ(rename_no_replace(fake, dir.path("f"), dir.path("g")).error().code, EEXIST);
  EXPECT_EQ(dir.read("g"), "g");
  EXPECT_EQ(rename_no_replace(fake, dir.path("a"), dir.path("empty")).error().code, EEXIST);
  ASSERT_TRUE(rename_no_replace(fake, dir.path("f"), dir.path("h")));
  EXPECT_EQ(dir.read("h"), "f");
  // Linking alone would leave the file under both names, so the old one must have been removed
  // afterwards.
  EXPECT_FALSE(fs::exists(dir.path("f")));
  ASSERT_TRUE(rename_no_replace(fake, dir.path("a"), dir.path("b")));
  EXPECT_EQ(dir.read("b/x"), "a");
  // The length 3 keeps the NUL in the name. Cut off there, the path would be "h", which exists by
  // now, and the wrong file would be moved.
  EXPECT_EQ(rename_no_replace(real(), dir.path(std::string("h\0x", 3)), dir.path("i")).error().code, EINVAL);
}

TEST(RenamePlanReader, ReadsObjectsAndArraysAndFindsRepeatedFields) {
  // Unknown fields are ignored even when they repeat, as "extra" does here; a known field that
  // repeats is refused below, in the plan as well as inside a move.
  auto plan = read_rename_plan(
      R"({"sourcePath":"/p/Novel.md","targetPath":"/p/Saga.md","newName":"Saga","extra":1,"extra":2,)"
      R"("moves":[{"source":"/p/Novel.md","target":"/p/Saga.md","kind":"document"}],"fingerprints":{"/p/Novel.md":"ab"}})");
  EXPECT_EQ(plan.moves.size(), 1u);
  // A field that may be missing reads as no text and is not an error.
  EXPECT_FALSE(plan.document_content);
  // As an array the plan goes by position: source, target, name, moves, fingerprints, document
  // text and session text. Moves may be arrays too, and null means no text.
  auto from_array = read_rename_plan(R"(["/p/a.md","/p/b.md","b",[["/p/a.md","/p/b.md","document"]],{},"text",null])");
  EXPECT_EQ(*from_array.document_content, "text");
  // The reader stops at the first fault and names the field, the variant or the type, so each text
  // here has one fault.
  const std::pair<const char*, const char*> kRefusals[] = {
      {R"({"sourcePath":"/a","sourcePath":"/b","targetPath":"/c","newName":"n","moves":[],"fingerprints":{}})",
       "duplicate field `sourcePath`"},
      {R"({"sourcePath":"/a","targetPath":"/c","newName":"n","moves":[{"source":"/a","source":"/b","target":"/c","kind":"document"}],"fingerprints":{}})",
       "duplicate field `source`"},
      {R"({"sourcePath":"/a","targetPath":"/c","newName":"n","fingerprints":{}})", "missing field `moves`"},
      {R"({"sourcePath":"/a","targetPath":"/c","newName":"n","moves":[{"source":"/a","target":"/c","kind":"folder"}],"fingerprints":{}})",
       "unknown variant `folder`, expected one of `document`, `storyMap`, `assets`, `session`, `translation`"},
      {R"({"sourcePath":1,"targetPath":"/c","newName":"n","moves":[],"fingerprints":{}})",
       "invalid type: integer `1`, expected a string"},
      {R"("plan")", "invalid type: string \"plan\", expected struct Plan"},
  };
  for (auto [text, error] : kRefusals) {
    try {
      (void)read_rename_plan(text);
      // Reached only when nothing was thrown, which would otherwise pass unnoticed.
      ADD_FAILURE() << text;
    } catch (const std::invalid_argument& e) {
      // One side is a std::string so that the texts are compared and not two pointers.
      EXPECT_EQ(e.what(), std::string(error));
    }
  }
}

}  // namespace
}  // namespace tessmarch::projects

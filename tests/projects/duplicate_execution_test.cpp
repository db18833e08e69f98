// Carrying out a duplicate: a failure at any file call leaves nothing behind and
// the sources untouched; changes on disk after planning are caught; the plan
// reader's texts.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>

#include "platform/files/fault_injecting_file_system.hpp"
#include "projects/project_common.hpp"
#include "projects/project_files.hpp"
#include "projects/fixtures.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::projects {
namespace {

namespace fs = std::filesystem;
using files::FaultInjectingFileSystem;
using files::FileOp;
using nlohmann::json;
using testing_support::TempDir;

files::FileSystem& real() { return files::real_file_system(); }

// Planning runs on the real file system even where the execution uses the fake. The fake's call
// numbers and its record therefore start with the execution.
DuplicatePlan plan_of(const fs::path& doc) {
  auto made = plan(real(), doc, {});
  EXPECT_TRUE(made) << made.error().message;
  return *made;
}

TEST(DuplicateExecution, MakesEveryCopyWithTheSubmittedTexts) {
  TempDir dir;
  auto p = testing::write_novel(dir);
  auto submitted = plan_of(p.document);
  // The first entry is the document. Giving it a text that differs from the file shows that the
  // copy is written from the submitted plan and not read from the disk again.
  submitted.entries[0].content = "rewritten";
  auto before = testing::tree_of(dir.root());
  ASSERT_TRUE(execute(real(), submitted));
  auto after = testing::tree_of(dir.root());
  EXPECT_EQ(dir.read("Novel copy.md"), "rewritten");
  EXPECT_EQ(dir.read("Novel copy.md.tessmarch-map.json"), testing::kSideText);
  EXPECT_EQ(dir.read("assets/doc-novel-copy/sub/b.png"), testing::kBigAsset);
  EXPECT_EQ(dir.read("Novel copy.session.json"), testing::kSessionText);
  // Each original must still hold its content, and the size check below then accounts for the new
  // names: exactly seven are added.
  for (const auto& [name, content] : before) EXPECT_EQ(after[name], content) << name;
  EXPECT_EQ(after.size(), before.size() + 7);
}

// The number of calls of each kind that a clean execution makes.
std::map<FileOp, int> calls_of_clean_run() {
  TempDir dir;
  auto p = testing::write_novel(dir);
  auto submitted = plan_of(p.document);
  // No fault is set, so the fake carries out and records every call. The counts hold for the test
  // below because it runs the same project from an equally fresh folder.
  FaultInjectingFileSystem fake;
  EXPECT_TRUE(execute(fake, submitted));
  std::map<FileOp, int> counts;
  for (const auto& call : fake.calls()) ++counts[call.op];
  return counts;
}

TEST(DuplicateExecution, AFailureAtAnyCallLeavesNothingBehind) {
  // The clean run tells how many calls of each kind there are to fail. If three writes were
  // counted, the loops would fail the first, second and third in turn, each with three errors.
  // Calls added to the execution later are covered without changing the test.
  const auto counts = calls_of_clean_run();
  int failures_seen = 0;
  for (const auto& [op, count] : counts) {
    for (int nth = 1; nth <= count; ++nth) {
      // EEXIST is among the errors because it is also what a real collision reports; the copies
      // made before it must be removed all the same.
      for (int error : {ENOSPC, EIO, EEXIST}) {
        SCOPED_TRACE(std::string(files::op_name(op)) + " #" + std::to_string(nth) + " errno " + std::to_string(error));
        // Each round needs its own project, since a round that succeeds leaves its copies behind
        // and they would be in the way of the next plan.
        TempDir dir;
        auto p = testing::write_novel(dir);
        auto submitted = plan_of(p.document);
        const auto before = testing::tree_of(dir.root());
        FaultInjectingFileSystem fake;
        fake.fail(op, error, nth);
        auto done = execute(fake, submitted);
        auto after = testing::tree_of(dir.root());
        for (const auto& [name, content] : before) ASSERT_EQ(after[name], content) << name << " changed";
        if (done) {
          // A call whose failure is harmless (closing a file already read).
          EXPECT_EQ(after.size(), before.size() + 7);
          continue;
        }
        ++failures_seen;
        EXPECT_EQ(after.size(), before.size()) << done.error().message;
        // The text about recovery belongs to a rollback that could not remove something. Here a
        // single fault is set and it is spent by the time the rollback runs, so each removal must
        // work.
        EXPECT_EQ(done.error().message.find("Recovery required"), std::string::npos) << done.error().message;
      }
    }
  }
  // Without this the test would also pass if no fault ever stopped an execution.
  EXPECT_GT(failures_seen, 0);
}

TEST(DuplicateExecution, ACreationFailureNamesTheSystemError) {
  TempDir dir;
  auto p = testing::write_novel(dir);
  auto submitted = plan_of(p.document);
  FaultInjectingFileSystem fake;
  // The session file is copied after the document and the assets, so failing its first write
  // leaves several finished copies for the rollback to remove.
  fake.fail(FileOp::kWrite, ENOSPC, 1, "Novel copy.session.json");
  EXPECT_EQ(execute(fake, submitted).error().message,
            "Operation failed; original files were preserved: No space left on device (os error 28)");
  EXPECT_FALSE(fs::exists(dir.path("Novel copy.md")));
  EXPECT_FALSE(fs::exists(dir.path("assets/doc-novel-copy")));
}

TEST(DuplicateExecution, RemovalsThatFailInTheRollbackAreNamedLaterCreatedFirst) {
  TempDir dir;
  auto p = testing::write_novel(dir);
  auto submitted = plan_of(p.document);
  // The messages name resolved paths, and the temporary folder may itself be reached through a
  // link, so the expected text needs the canonical form.
  const auto root = fs::canonical(dir.root()).string();
  FaultInjectingFileSystem fake;
  fake.fail(FileOp::kWrite, ENOSPC, 1, "Novel copy.session.json");
  // The failing removal is of a file deep inside the copied folder, but the message names the
  // copied folder as a whole, since that is what is left to clear up.
  fake.fail(FileOp::kRemove, EACCES, 1, "doc-novel-copy/sub/b.png");
  // The side file's copy is removed first of the two names holding "Novel copy.md".
  fake.fail(FileOp::kRemove, EACCES, 2, "Novel copy.md");
  EXPECT_EQ(execute(fake, submitted).error().message,
            "Operation failed: No space left on device (os error 28). Recovery required: Cannot remove " + root +
                "/assets/doc-novel-copy: Permission denied (os error 13); Cannot remove " + root +
                "/Novel copy.md: Permission denied (os error 13)");
  // The two copies whose removal failed remain, and the other two are gone: a removal that fails
  // does not stop the rollback from trying the rest.
  EXPECT_TRUE(fs::exists(dir.path("Novel copy.md")));
  EXPECT_TRUE(fs::exists(dir.path("assets/doc-novel-copy")));
  EXPECT_FALSE(fs::exists(dir.path("Novel copy.md.tessmarch-map.json")));
  EXPECT_FALSE(fs::exists(dir.path("Novel copy.session.json")));
}

// One way for the disk or the plan to change between planning and execution, together with the
// refusal it must cause.
struct DiskChange {
  const char* name;
  // Changes the disk after planning; may install a hook that changes it later.
  std::function<void(const testing::Project&, FaultInjectingFileSystem&, DuplicatePlan&)> change;
  std::string answer;  // "{root}" stands for the project folder
  std::vector<std::string> left;  // paths the change itself made, which must survive
};

class DuplicateDiskChanges : public ::testing::TestWithParam<DiskChange> {};

TEST_P(DuplicateDiskChanges, AreCaughtAndNothingIsCreated) {
  const auto& c = GetParam();
  TempDir dir;
  auto p = testing::write_novel(dir);
  auto submitted = plan_of(p.document);
  FaultInjectingFileSystem fake;
  // The change comes before the snapshot, so what it does at once is part of the expected tree. A
  // hook it installs fires later, while the execution makes its calls.
  c.change(p, fake, submitted);
  const auto before = testing::tree_of(dir.root());
  auto done = execute(fake, submitted);
  auto expected = c.answer;
  // The project folder is known only when the test runs, so the placeholder is filled in here. The
  // 6 is the length of "{root}", and the loop ends when none is left.
  for (std::size_t at; (at = expected.find("{root}")) != std::string::npos;)
    expected.replace(at, 6, fs::canonical(dir.root()).string());
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().message, expected);
  auto after = testing::tree_of(dir.root());
  // Of the copies, only what the other program made is there.
  std::set<std::string> copies;
  for (const auto& [name, _] : after) {
    // Planned copies are recognised by "copy" in their names. The set must equal the list exactly:
    // an extra name is a copy that was left behind, a missing one is another program's file that
    // was deleted.
    if (name.find("copy") != std::string::npos) copies.insert(name);
  }
  EXPECT_EQ(copies, std::set<std::string>(c.left.begin(), c.left.end()));
  // A change made while the execution runs shows in the tree; any other leaves it as it was.
  const bool changed_during = !c.left.empty() || std::string(c.name).ends_with("AfterTheRecheck");
  // The end of the case's name takes part in this decision, so renaming a case that ends in
  // AfterTheRecheck can switch the comparison on for it.
  if (!changed_during) {
    EXPECT_TRUE(after == before);
  }
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicateDiskChanges,
    ::testing::Values(
        DiskChange{"DocumentEdited",
                   [](const testing::Project& p, FaultInjectingFileSystem&, DuplicatePlan&) {
                     write_file(p.document, "saved again");
                   },
                   "{root}/Novel.md changed on disk. Review the operation again.", {}},
        DiskChange{"SideFileRemoved",
                   [](const testing::Project& p, FaultInjectingFileSystem&, DuplicatePlan&) { fs::remove(p.side); },
                   kDependenciesChanged, {}},
        DiskChange{"SideFileAdded",
                   [](const testing::Project& p, FaultInjectingFileSystem&, DuplicatePlan& plan) {
                     // The test's first plan included the side file. It is removed and the plan
                     // made again without it, so that its return is a file the plan does not know.
                     fs::remove(p.side);
                     plan = *projects::plan(real(), p.document, {});
                     write_file(p.side, "{}");
                   },
                   kDependenciesChanged, {}},
        DiskChange{"TargetCreatedBeforeTheRecheck",
                   [](const testing::Project& p, FaultInjectingFileSystem&, DuplicatePlan&) {
                     // The name was free when the plan was made. The check before the first copy
                     // finds it taken, so the refusal has its own text and not the one for a
                     // failed operation.
                     write_file(p.root / "Novel copy.md", "someone else's");
                   },
                   kDestinationChanged, {"Novel copy.md"}},
        DiskChange{"TargetCreatedAfterTheRecheck",
                   [](const testing::Project& p, FaultInjectingFileSystem& fake, DuplicatePlan&) {
                     auto session_copy = fs::canonical(p.root) / "Novel copy.session.json";
                     fake.on_call([session_copy](const FaultInjectingFileSystem::Call& call) {
                       // The hook runs before the open is carried out, so the file appears after
                       // the checks have passed and the exclusive create meets it. The rollback
                       // must leave this file alone because the execution did not make it. Testing
                       // that it does not exist yet keeps the hook to one write.
                       if (call.op == FileOp::kOpen && call.path == session_copy && !fs::exists(session_copy))
                         write_file(session_copy, "someone else's");
                     });
                   },
                   "Operation failed; original files were preserved: File exists (os error 17)",
                   {"Novel copy.session.json"}},
        DiskChange{"AssetFolderMadeALink",
                   [](const testing::Project& p, FaultInjectingFileSystem&, DuplicatePlan&) {
                     // The link leads to the same files, so reading through it would work. It is
                     // refused because the planned source must be a real folder.
                     fs::rename(p.assets, p.root / "moved");
                     fs::create_directory_symlink(p.root / "moved", p.assets);
                   },
                   "Expected a regular folder, not a symlink: {root}/assets/doc-novel", {}},
        DiskChange{"AssetFolderMadeALinkAfterTheRecheck",
                   [](const testing::Project& p, FaultInjectingFileSystem& fake, DuplicatePlan&) {
                     auto assets = p.assets;
                     auto root = p.root;
                     fake.on_call([assets, root](const FaultInjectingFileSystem::Call& call) {
                       // The first folder creation comes after the checks, which makes it the
                       // moment to swap the folder for a link. Symlink_status does not follow
                       // links, so the condition turns false after the swap and it is not
                       // repeated.
                       if (call.op == FileOp::kMakeDir && fs::is_directory(fs::symlink_status(assets))) {
                         fs::rename(assets, root / "moved");
                         fs::create_directory_symlink(root / "moved", assets);
                       }
                     });
                   },
                   "Operation failed; original files were preserved: Expected a regular folder, not a symlink: "
                   "{root}/assets/doc-novel", {}},
        DiskChange{"LinkInsideTheAssetFolder",
                   [](const testing::Project& p, FaultInjectingFileSystem&, DuplicatePlan&) {
                     // The link is found while the assets are being copied, so the message has the
                     // prefix for a failed operation and what was already copied must be rolled
                     // back.
                     fs::create_symlink("/etc/passwd", p.assets / "sub/pw");
                   },
                   "Operation failed; original files were preserved: Cannot copy a symlink or special asset: "
                   "{root}/assets/doc-novel/sub/pw", {}},
        DiskChange{"NoEntries",
                   [](const testing::Project&, FaultInjectingFileSystem&, DuplicatePlan& plan) { plan.entries.clear(); },
                   kDependenciesChanged, {}},
        DiskChange{"FileEntryWithoutContent",
                   [](const testing::Project&, FaultInjectingFileSystem&, DuplicatePlan& plan) {
                     // A file entry without text must be refused, and not written as an empty
                     // file.
                     plan.entries[1].content.reset();
                   },
                   kMissingFileContents, {}},
        DiskChange{"TrailingSeparatorsStillMatch",
                   [](const testing::Project&, FaultInjectingFileSystem&, DuplicatePlan& plan) {
                     // The extra slashes must not make the entry look like another source, which
                     // would give the answer about changed dependencies. The first entry's text is
                     // taken away so that the execution still stops, one check later, and the
                     // different answer shows that the paths matched.
                     plan.entries[2].source = plan.entries[2].source.string() + "//";
                     plan.entries[0].content.reset();
                   },
                   kMissingFileContents, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DuplicatePlanReader, ObjectsArraysAndItsTexts) {
  // In an array the fields are given by position, with the content last, so "y" is the text read
  // below. The plan's array holds source, target, known paths, documents and entries in that
  // order.
  json entry_array = json::array({"/p/a.md", "/p/a copy.md", false, "x", "y"});
  json plan_array = json::array({"/p/a.md", "/p/a copy.md", json::array(), json::object(), json::array({entry_array})});
  auto read = plan_array.get<DuplicatePlan>();
  ASSERT_EQ(read.entries.size(), 1u);
  EXPECT_EQ(*read.entries[0].content, "y");
  json folder = {{"source", "/p/assets/doc-a"}, {"target", "/p/assets/doc-a-copy"}, {"directory", true}};
  // The original and the content may be left out and are then empty, as for a folder. The
  // directory flag may not, as the last refusal below shows.
  auto folder_entry = folder.get<DuplicateEntry>();
  EXPECT_FALSE(folder_entry.original);
  EXPECT_FALSE(folder_entry.content);

  // Each value has one thing wrong and is otherwise complete, so the text can only be about that.
  // The number 7 shows that an entry of the wrong kind is reported with its value.
  const std::pair<json, std::string> kRefusals[] = {
      {json{{"sourcePath", "/p/a.md"}, {"targetPath", "/p/b.md"}, {"knownPaths", json::array()}, {"documents", json::object()}},
       "missing field `entries`"},
      {json("plan"), "invalid type: string \"plan\", expected struct Plan"},
      {json{{"sourcePath", "/p/a.md"}, {"targetPath", "/p/b.md"}, {"knownPaths", json::array()},
            {"documents", json::object()}, {"entries", json::array({7})}},
       "invalid type: integer `7`, expected struct Entry"},
      {json{{"sourcePath", "/p/a.md"}, {"targetPath", "/p/b.md"}, {"knownPaths", json::array()},
            {"documents", {{"/p/a.md", 1}}}, {"entries", json::array()}},
       "invalid type: integer `1`, expected a string"},
      {json{{"sourcePath", "/p/a.md"}, {"targetPath", "/p/b.md"}, {"knownPaths", json::array()},
            {"documents", json::object()}, {"entries", json::array({{{"source", "/a"}, {"target", "/b"}}})}},
       "missing field `directory`"},
  };
  for (const auto& [value, text] : kRefusals) {
    try {
      (void)value.get<DuplicatePlan>();
      // Reached only when the value was read without an exception. An exception of another type is
      // not caught here and fails the test as well.
      ADD_FAILURE() << "read " << value.dump();
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(e.what(), text);
    }
  }
}

}  // namespace
}  // namespace tessmarch::projects

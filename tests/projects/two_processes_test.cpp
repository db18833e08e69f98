// Two processes carrying out the same duplicate or rename at once, released
// together: nothing either of them wrote is overwritten, and the project stays whole.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "projects/fixtures.hpp"
#include "projects/project_files.hpp"
#include "projects/project_rename.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::projects {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Runs `operation` in two children released at the same moment; answers how many
// of them succeeded.
int run_twice_at_once(const std::function<bool()>& operation) {
  int go[2];
  if (::pipe(go) != 0) ADD_FAILURE() << "pipe";
  pid_t children[2];
  for (auto& child : children) {
    child = ::fork();
    if (child == 0) {
      ::close(go[1]);
      char byte = 0;
      (void)!::read(go[0], &byte, 1);
      ::_exit(operation() ? 0 : 1);
    }
  }
  ::close(go[0]);
  ::close(go[1]);  // end of file releases both readers at once
  int succeeded = 0;
  for (auto child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ++succeeded;
  }
  return succeeded;
}

TEST(TwoProcesses, OneDuplicateIsMadeAndTheOtherChangesNothing) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir;
    auto p = testing::write_novel(dir);
    auto submitted = *plan(files::real_file_system(), p.document, {});
    submitted.entries[0].content = "first";
    const auto sources = testing::tree_of(dir.root());
    EXPECT_EQ(run_twice_at_once([&] { return execute(files::real_file_system(), submitted).has_value(); }), 1);
    auto after = testing::tree_of(dir.root());
    for (const auto& [name, content] : sources) EXPECT_EQ(after[name], content) << name;
    EXPECT_EQ(dir.read("Novel copy.md"), "first");
    EXPECT_EQ(dir.read("assets/doc-novel-copy/sub/b.png"), testing::kBigAsset);
    EXPECT_EQ(after.size(), sources.size() + 7) << "no second copy, no leftovers";
  }
}

TEST(TwoProcesses, ARenameRacedByItselfLeavesTheProjectWhole) {
  const std::pair<const char*, const char*> kNames[] = {{"Novel.md", "Saga.md"},
                                                        {"Novel.md.tessmarch-map.json", "Saga.md.tessmarch-map.json"},
                                                        {"assets/doc-novel", "assets/doc-saga"},
                                                        {"Novel.session.json", "Saga.session.json"}};
  int renamed = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir;
    auto p = testing::write_novel(dir);
    auto plan = *plan_rename(files::real_file_system(), p.document, "Saga");
    int succeeded = run_twice_at_once(
        [&] { return execute_rename(files::real_file_system(), plan, std::nullopt, std::nullopt).has_value(); });
    ASSERT_LE(succeeded, 1);
    renamed += succeeded;
    // Whole under one name or the other: never split between them.
    bool under_new = fs::exists(dir.path("Saga.md"));
    EXPECT_EQ(under_new, succeeded == 1);
    for (auto [old_name, new_name] : kNames) {
      EXPECT_EQ(fs::exists(dir.path(new_name)), under_new) << new_name;
      EXPECT_EQ(fs::exists(dir.path(old_name)), !under_new) << old_name;
    }
    EXPECT_EQ(dir.read(under_new ? "Saga.md" : "Novel.md"), testing::kNovelText);
  }
  EXPECT_GT(renamed, 0);
}

}  // namespace
}  // namespace tessmarch::projects

// A process killed at any file call of a duplicate or a rename: a child runs the
// operation and stops before its n-th call, the parent kills it there with SIGKILL.
// Afterwards the duplicate's sources are untouched and every file of a renamed
// project is under its old name or its new one, with its old or its new text.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "platform/files/fault_injecting_file_system.hpp"
#include "projects/fixtures.hpp"
#include "projects/project_files.hpp"
#include "projects/project_rename.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::projects {
namespace {

namespace fs = std::filesystem;
using files::FaultInjectingFileSystem;
using testing_support::TempDir;

// Runs `operation` in a child that stops before its `stop_at`-th file call. True
// when the child reached that call and was killed there, false when it finished.
bool run_and_kill(std::size_t stop_at, const std::function<bool(files::FileSystem&)>& operation) {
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
      char byte = 'x';
      (void)!::write(reached[1], &byte, 1);
      char never = 0;
      (void)!::read(hold[0], &never, 1);  // the parent never writes: wait here for the kill
    });
    ::_exit(operation(fake) ? 0 : 1);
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

TEST(KilledDuplicate, LeavesTheSourcesUntouchedAtEveryStep) {
  for (std::size_t step = 0;; ++step) {
    SCOPED_TRACE("killed before file call " + std::to_string(step));
    TempDir dir;
    auto p = testing::write_novel(dir);
    auto submitted = *plan(files::real_file_system(), p.document, {});
    const auto before = testing::tree_of(dir.root());
    bool killed = run_and_kill(step, [&](files::FileSystem& fs) { return execute(fs, submitted).has_value(); });
    auto after = testing::tree_of(dir.root());
    for (const auto& [name, content] : before) ASSERT_EQ(after[name], content) << name;
    // What was made is the submitted text or a part of it, never anything else.
    if (fs::exists(dir.path("Novel copy.md"))) {
      EXPECT_TRUE(std::string(testing::kNovelText).starts_with(dir.read("Novel copy.md")));
    }
    if (!killed) {
      EXPECT_EQ(dir.read("Novel copy.md"), testing::kNovelText);
      break;
    }
  }
}

TEST(KilledRename, LeavesEveryFileUnderOneOfItsNamesWithOneOfItsTexts) {
  const std::string new_document = "---\n---\n![x](assets/doc-saga/a.png)\n";
  const std::string new_session = "{\"type\":\"markdown-kanban-session\",\"version\":1,\"files\":[{\"path\":\"Saga.md\"}]}";
  const std::pair<const char*, const char*> kNames[] = {{"Novel.md", "Saga.md"},
                                                        {"Novel.md.tessmarch-map.json", "Saga.md.tessmarch-map.json"},
                                                        {"assets/doc-novel", "assets/doc-saga"},
                                                        {"Novel.session.json", "Saga.session.json"},
                                                        {"Novel_de_v1.json", "Saga_de_v1.json"}};
  for (std::size_t step = 0;; ++step) {
    SCOPED_TRACE("killed before file call " + std::to_string(step));
    TempDir dir;
    auto p = testing::write_novel(dir);
    dir.write("Novel_de_v1.json", "{}");
    auto plan = *plan_rename(files::real_file_system(), p.document, "Saga");
    bool killed = run_and_kill(step, [&](files::FileSystem& fs) {
      return execute_rename(fs, plan, new_document, new_session).has_value();
    });
    for (auto [old_name, new_name] : kNames) {
      bool under_old = fs::exists(dir.path(old_name));
      bool under_new = fs::exists(dir.path(new_name));
      ASSERT_NE(under_old, under_new) << old_name;
    }
    auto doc = dir.read(fs::exists(dir.path("Novel.md")) ? "Novel.md" : "Saga.md");
    EXPECT_TRUE(doc == testing::kNovelText || doc == new_document) << doc;
    auto session = dir.read(fs::exists(dir.path("Novel.session.json")) ? "Novel.session.json" : "Saga.session.json");
    EXPECT_TRUE(session == testing::kSessionText || session == new_session) << session;
    EXPECT_EQ(dir.read(fs::exists(dir.path("assets/doc-novel")) ? "assets/doc-novel/sub/b.png"
                                                                : "assets/doc-saga/sub/b.png"),
              testing::kBigAsset);
    if (!killed) {
      EXPECT_EQ(dir.read("Saga.md"), new_document);
      break;
    }
  }
}

}  // namespace
}  // namespace tessmarch::projects

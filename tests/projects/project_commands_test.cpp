// The four project commands through the bridge, and their gates held by a file
// system that does not answer.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "app/command_table.hpp"
#include "platform/files/fault_injecting_file_system.hpp"
#include "projects/fixtures.hpp"
#include "projects/project_jobs.hpp"
#include "support/temp_dir.hpp"
#include "support/test_app.hpp"

namespace tessmarch::projects {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using testing_support::error_text;
using testing_support::TempDir;
using testing_support::TestApp;

// nlohmann reads a list whose elements are all pairs starting with a string as an object, so this
// gives an object with the keys "kind" and "path" and not an array of two arrays.
json path_handle(const fs::path& p) { return {{"kind", "path"}, {"path", p.string()}}; }
// A handle of the other kind. Refusals passes it to both plan commands, which must answer
// kDesktopPathRequired although it carries a lastKnownPath, so that path does not serve as a
// fallback.
const json kBookmark = {{"kind", "bookmark"}, {"bookmarkData", "x"}, {"displayName", "Novel.md"},
                        {"lastKnownPath", "/p/Novel.md"}};

// Polls a condition that another thread brings about, so a test waits no longer than it must. The
// predicate runs on the calling thread and at least once: a condition that already holds returns
// true without sleeping.
template <class Pred>
bool eventually(Pred done, std::chrono::milliseconds limit = 20s) {
  // The steady clock is not moved by changes to the system time, so the limit stays a true
  // duration.
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    // The limit is looked at after a failed check, so a condition that comes true during the last
    // sleep still counts as met.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(ProjectCommands, AreAsynchronousAndBuilt) {
  for (const char* name : {"plan_project_duplicate", "execute_project_duplicate", "plan_project_rename",
                           "execute_project_rename"}) {
    const auto* entry = app::command_table().find(name);
    // The assertion ends the test here on an unknown name; the next line would otherwise go
    // through a null pointer.
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->kind, app::CommandKind::kAsync);
  }
}

// Plans with the real command, edits the plan as a client may, executes it, and then executes the
// same plan once more against the changed folder.
TEST(ProjectCommands, DuplicateFromPlanToSnapshot) {
  TempDir dir;
  auto p = testing::write_novel(dir);
  TestApp app;
  auto planned = app.call("plan_project_duplicate", {{"handle", path_handle(p.document)}, {"knownPaths", json::array()}});
  ASSERT_TRUE(planned.ok) << error_text(planned);
  // Going through text gives a plain json of its own that can be edited. It keeps object keys
  // sorted, so the execution also gets the fields in an order that need not be the one the planner
  // wrote.
  auto plan = json::parse(planned.value.dump());
  // Entry 0 is the document. Its edited content must turn up in the answer, in the hash and in the
  // new file.
  plan["entries"][0]["content"] = "# Copy\n";
  // Folder entries may leave their texts out.
  plan["entries"][2].erase("original");
  plan["entries"][2].erase("content");
  auto done = app.call("execute_project_duplicate", {{"plan", plan}});
  ASSERT_TRUE(done.ok) << error_text(done);
  // The answered path lies under the resolved folder, so the expectation resolves the root too.
  // The folder is resolved and the file name is appended, which also keeps a missing copy from
  // throwing here.
  const auto target = fs::canonical(dir.root()) / "Novel copy.md";
  EXPECT_EQ(done.value["handle"], json({{"kind", "path"}, {"path", target.string()}}));
  EXPECT_EQ(done.value["content"], "# Copy\n");
  EXPECT_EQ(done.value["revision"]["hash"], content_fingerprint("# Copy\n"));
  // "# Copy\n" is six characters and a line feed, so 7 bytes; the size belongs to the edited text
  // and not to the source document.
  EXPECT_EQ(done.value["revision"]["size"], 7);
  EXPECT_EQ(dir.read("Novel copy.md"), "# Copy\n");
  // The first run created "Novel copy.md", so the destination is no longer as planned and the
  // second run is refused.
  EXPECT_EQ(error_text(app.call("execute_project_duplicate", {{"plan", plan}})), kDestinationChanged);
}

TEST(ProjectCommands, RenameFromPlanToHandle) {
  TempDir dir;
  auto p = testing::write_novel(dir);
  TestApp app;
  auto planned = app.call("plan_project_rename", {{"handle", path_handle(p.document)}, {"newName", "Saga"}});
  ASSERT_TRUE(planned.ok) << error_text(planned);
  // A null document leaves the document's text as it is, while the session text "{}" replaces the
  // old one. The two checks at the end hold both halves.
  auto done = app.call("execute_project_rename",
                       {{"plan", json::parse(planned.value.dump())}, {"document", nullptr}, {"session", "{}"}});
  ASSERT_TRUE(done.ok) << error_text(done);
  EXPECT_EQ(done.value, json({{"kind", "path"}, {"path", dir.path("Saga.md").string()}}));
  EXPECT_EQ(dir.read("Saga.session.json"), "{}");
  EXPECT_EQ(dir.read("Saga.md"), testing::kNovelText);
}

// Each row must fail with exactly the given text. The rows share one project and run in order, so
// a refused command that still changed the disk would also upset the rows after it.
TEST(ProjectCommands, Refusals) {
  TempDir dir;
  auto p = testing::write_novel(dir);
  TestApp app;
  struct Case {
    const char* command;
    json args;
    std::string error;
  };
  // A plan that reads well but lists no moves and no fingerprints. It gets past the argument
  // checks and then differs from what is on disk, hence kProjectChanged. The row that passes it
  // alone also shows that document and session may be left out.
  json rename_plan = {{"sourcePath", p.document.string()}, {"targetPath", dir.path("Saga.md").string()},
                      {"newName", "Saga"},                 {"moves", json::array()},
                      {"fingerprints", json::object()}};
  json nul_plan = rename_plan;
  // The length 3 is given because the text starts with a NUL; built from the pointer alone, the
  // string would be empty and the path would stay valid.
  nul_plan["sourcePath"] = p.document.string() + std::string("\0.x", 3);
  const Case kCases[] = {
      {"plan_project_duplicate", {{"handle", kBookmark}, {"knownPaths", json::array()}}, kDesktopPathRequired},
      {"plan_project_rename", {{"handle", kBookmark}, {"newName", "Saga"}}, kDesktopPathRequired},
      {"plan_project_duplicate", {{"handle", path_handle(p.document)}, {"knownPaths", "x"}},
       "invalid args `knownPaths` for command `plan_project_duplicate`: invalid type: string \"x\", expected a sequence"},
      {"plan_project_duplicate", {{"handle", path_handle(p.document)}},
       "command plan_project_duplicate missing required key knownPaths"},
      {"plan_project_rename", {{"handle", path_handle("file://" + p.document.string())}, {"newName", "Saga"}},
       "Cannot inspect file://" + p.document.string() + ": No such file or directory (os error 2)"},
      {"plan_project_rename", {{"handle", path_handle(p.document)}, {"newName", "Novel"}}, kNameUnchanged},
      {"execute_project_rename", {{"plan", rename_plan}, {"document", 3}},
       "invalid args `document` for command `execute_project_rename`: invalid type: integer `3`, expected a string"},
      {"execute_project_rename", {{"plan", nul_plan}}, "Path contains a NUL character"},
      {"execute_project_rename", {{"plan", rename_plan}}, kProjectChanged},
      {"execute_project_duplicate", {{"plan", json::array({1})}},
       "invalid args `plan` for command `execute_project_duplicate`: invalid length 1, expected struct Plan with 5 "
       "elements"},
  };
  // The command name is printed on a mismatch, as the loop itself does not tell which row failed.
  for (const auto& c : kCases) EXPECT_EQ(error_text(app.call(c.command, c.args)), c.error) << c.command;
  EXPECT_TRUE(fs::exists(p.document));
}

TEST(ProjectCommands, APathThatIsNotUtf8IsAnErrorText) {
  TempDir dir;
  // Reached through a link whose own name is text, the folder's real name is not.
  dir.write("R\xE9sum\xE9/Novel.md", "# Board\n");
  // The byte E9 opens a three-byte sequence in UTF-8, and the "s" after it cannot continue one.
  // The link lets the handle stay valid text, so the failure comes from the resolved name.
  fs::create_directory_symlink(dir.path("R\xE9sum\xE9"), dir.path("linked"));
  auto doc = dir.path("linked/Novel.md");
  TestApp app;
  auto reply = app.call("plan_project_duplicate", {{"handle", path_handle(doc)}, {"knownPaths", json::array()}});
  EXPECT_FALSE(reply.ok);
  // Only this part of the message is compared, unlike the exact texts in Refusals.
  EXPECT_NE(error_text(reply).find("invalid UTF-8"), std::string::npos) << error_text(reply);
}

// A file system that does not answer until the test lets it.
struct Hang {
  // Must stay declared before the gate, which is made from it during initialization. It can be set
  // once; later waits on the gate then return at once.
  std::promise<void> released;
  // Shared, because several blocked threads may wait on it at the same time.
  std::shared_future<void> gate = released.get_future().share();
};

// Fills the four read permits with jobs that hang in their first file call, and checks what the
// callers are told, who keeps the permits, and that the gates recover after the release.
TEST(ProjectGates, FourHungPlansTimeOutAndKeepTheirPermitsAFifthWaits) {
  TempDir dir;
  auto p = testing::write_novel(dir);
  TestApp app;
  // Short limits, because this test runs into them on purpose.
  document_io::DocumentGates gates({.read_deadline = 300ms, .write_wait = 300ms});
  files::FaultInjectingFileSystem fake;
  Hang hang;
  std::atomic<int> entered{0};
  fake.on_call([&](const files::FaultInjectingFileSystem::Call&) {
    ++entered;
    hang.gate.wait();
  });
  ProjectJobs jobs{.app = app.handle(), .gates = gates, .fs = fake};
  auto doc = document_io::DocumentHandle::from_path(p.document.string());
  std::vector<std::future<Result<nlohmann::ordered_json>>> plans;
  // Even numbers plan a rename and odd ones a duplicate, two of each, which shows that both kinds
  // draw on the same read permits.
  for (int i = 0; i < 4; ++i) {
    // The index is captured by value, since the loop changes it while the threads run.
    plans.push_back(std::async(std::launch::async, [&, i] {
      return i % 2 ? plan_duplicate_job(jobs, doc, {}) : plan_rename_job(jobs, doc, "Saga");
    }));
  }
  // The fifth plan may start only when the permits are gone. Started sooner it could take one
  // itself and time out as a running read, with the other error text.
  ASSERT_TRUE(eventually([&] { return gates.reads().available() == 0; }));
  // Runs on this thread and returns once it has given up waiting for a permit, so its error
  // differs from that of the four that got one.
  auto fifth = plan_duplicate_job(jobs, doc, {});
  for (auto& plan : plans) EXPECT_EQ(plan.get().error().message, document_io::kReadTimedOut);
  EXPECT_EQ(fifth.error().message, document_io::kReadsStillWaiting);
  // The deadline ends the caller's wait, not the blocked call. A permit given back at that point
  // would let more and more threads pile up on a disk that does not answer.
  EXPECT_EQ(gates.reads().available(), 0u) << "the hung jobs keep their permits";
  hang.released.set_value();
  // The jobs use the fake and the gate by reference, so they must have finished before the hook is
  // replaced and before these locals go away.
  ASSERT_TRUE(eventually([&] { return gates.reads().available() == 4; }));
  fake.on_call(nullptr);
  EXPECT_TRUE(plan_duplicate_job(jobs, doc, {}));
}

TEST(ProjectGates, AnExecutionWaitsForASave) {
  TempDir dir;
  auto p = testing::write_novel(dir);
  TestApp app;
  // Limits far longer than the test needs, so the order at the gate decides the outcome and not a
  // timeout.
  document_io::DocumentGates gates({.read_deadline = 20s, .write_wait = 20s});
  files::FaultInjectingFileSystem fake;
  ProjectJobs jobs{.app = app.handle(), .gates = gates, .fs = fake};
  // Planned on the real file system so that the fake's call list starts empty. The qualified name
  // is needed because the new variable already hides the function in its own initializer.
  auto plan = *projects::plan(files::real_file_system(), p.document, {});
  Hang save;
  auto saving = std::async(std::launch::async, [&] {
    return gates.write(app.handle().runtime(), [&]() -> Result<int> {
      save.gate.wait();
      return 1;
    });
  });
  // The save must hold the write permit before the execution starts, or the execution could go
  // first.
  ASSERT_TRUE(eventually([&] { return gates.writes().available() == 0; }));
  auto executing = std::async(std::launch::async, [&] { return execute_duplicate_job(jobs, plan); });
  // One waiter proves that the execution has reached the gate. Without this step the empty call
  // list could just mean that its thread had not begun.
  ASSERT_TRUE(eventually([&] { return gates.writes().waiting() == 1; }));
  EXPECT_TRUE(fake.calls().empty()) << "nothing is touched while the save runs";
  save.released.set_value();
  EXPECT_TRUE(saving.get());
  auto done = executing.get();
  ASSERT_TRUE(done) << done.error().message;
  // The plan was not edited, so the copy has the source document's text.
  EXPECT_EQ(done->content, testing::kNovelText);
}

}  // namespace
}  // namespace tessmarch::projects

namespace tessmarch::projects {
namespace {

TEST(ProjectJobs, ANewDocumentWhoseMetadataCannotBeReadStillAnswersItsText) {
  TempDir dir;
  auto p = testing::write_novel(dir);
  TestApp app;
  files::FaultInjectingFileSystem fake;
  // No status of the copy can be read, before or after it is made.
  fake.fail(files::FileOp::kStat, EIO, 0, "Novel copy.md");
  ProjectJobs jobs{.app = app.handle(), .gates = document_io::process_gates(), .fs = fake};
  // Made on the real file system, so the fault meets the execution alone.
  auto plan = *projects::plan(files::real_file_system(), p.document, {});
  plan.entries[0].content = "# New\n";
  auto done = execute_duplicate_job(jobs, plan);
  ASSERT_TRUE(done) << done.error().message;
  // "# New\n" has 6 bytes. Size and hash are still answered without a readable status, and only
  // the modification time is left empty.
  EXPECT_EQ(done->revision.size, 6u);
  EXPECT_FALSE(done->revision.mtime_ms);
  EXPECT_EQ(done->revision.hash, content_fingerprint("# New\n"));
  EXPECT_EQ(dir.read("Novel copy.md"), "# New\n");
}

}  // namespace
}  // namespace tessmarch::projects

/*
 * Drives the story export commands by name with JSON arguments through a test application, and
 * compares the replies with the files on disk. Beyond the reply, the tests look at captured
 * stderr, the folders opened to the asset protocol and the programs the launcher was asked to run.
 * Two kinds of failure are kept apart: a bad folder, argument or destination fails the whole
 * command, while a source that cannot be copied is only listed in a successful reply. The write
 * test also shares the process-wide write gate with the command.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/command_args.hpp"
#include "app/command_table.hpp"
#include "document_io/gates.hpp"
#include "support/temp_dir.hpp"
#include "support/test_app.hpp"

namespace tessmarch {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::error_text;
using testing_support::TempDir;
using testing_support::TestApp;

constexpr char kUnavailable[] = "Export folder is unavailable. Choose the folder again.";

class StoryExportCommands : public testing::Test {
 protected:
  // The paths are kept as canonical strings because they go into JSON arguments and are compared
  // with canonical answers. `document_` names a file that is never created; its folder is the
  // temporary root, which makes the sources under `assets` part of the document's folder.
  StoryExportCommands() {
    dir_.write("project/game/script.rpy", "label start:\n");
    dir_.write("assets/bg.png", "png");
    dir_.write("assets/theme.ogg", "ogg");
    root_ = fs::canonical(dir_.root());
    project_ = (root_ / "project").string();
    game_ = (root_ / "project/game").string();
    document_ = (root_ / "tale.md").string();
  }
  TestApp app_;
  TempDir dir_;
  fs::path root_;
  std::string project_, game_, document_;
};

TEST_F(StoryExportCommands, KindsOfTheSixCommands) {
  // The write is the one asynchronous command here, and it is also the one shown below to wait for
  // the write gate.
  const std::pair<const char*, app::CommandKind> kinds[] = {
      {"prepare_story_export_directory", app::CommandKind::kSync},
      {"inspect_story_export", app::CommandKind::kSync},
      {"write_story_export_file", app::CommandKind::kAsync},
      {"copy_assets_into_export", app::CommandKind::kSync},
      {"open_story_export_directory", app::CommandKind::kSync},
      {"find_existing_exports", app::CommandKind::kSync},
  };
  for (const auto& [name, kind] : kinds) {
    const auto* entry = app::command_table().find(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->kind, kind) << name;
  }
}

TEST_F(StoryExportCommands, PrepareRemembersARenpyProjectAsItsGameFolder) {
  auto reply = app_.call("prepare_story_export_directory", {{"directory", project_}, {"renpy", true}});
  ASSERT_TRUE(reply.ok) << error_text(reply);
  EXPECT_EQ(reply.value, game_);
  // A relative folder is refused where the argument is read, as every path argument is.
  reply = app_.call("prepare_story_export_directory", {{"directory", "project"}, {"renpy", true}});
  EXPECT_EQ(error_text(reply), app::kPathNotAbsolute);
}

TEST_F(StoryExportCommands, PrepareAnswersAFolderNameThatIsNotUtf8AsText) {
  // The byte FF never occurs in valid UTF-8, yet Linux accepts it in a file name.
  const std::string folder = (root_ / "Export \xFF").string();
  fs::create_directory(folder);
  auto reply = app_.call("prepare_story_export_directory", {{"directory", folder}, {"renpy", false}});
  ASSERT_TRUE(reply.ok) << error_text(reply);
  // The bad byte comes back as EF BF BD, the UTF-8 form of the replacement character U+FFFD. Left
  // as it was, it would make `dump` throw, since the JSON library rejects invalid UTF-8 by
  // default.
  EXPECT_EQ(reply.value, (root_ / "Export ").string() + "\xEF\xBF\xBD");
  EXPECT_NO_THROW((void)reply.value.dump()) << "the bridge sends the answer as JSON text";
}

TEST_F(StoryExportCommands, InspectAnswersExistingFilesAndValidatesTheFolderFirst) {
  auto reply = app_.call("inspect_story_export", {{"directory", game_}, {"paths", json::array()}});
  ASSERT_TRUE(reply.ok) << error_text(reply);
  EXPECT_EQ(reply.value, json::array());
  reply = app_.call("inspect_story_export", {{"directory", game_}, {"paths", {"options.rpy", "script.rpy"}}});
  EXPECT_EQ(reply.value, json({"script.rpy"}));
  // The list is empty, so there is nothing to look up, and the missing folder must be reported all
  // the same.
  reply = app_.call("inspect_story_export", {{"directory", game_ + "/missing"}, {"paths", json::array()}});
  EXPECT_EQ(error_text(reply), kUnavailable);
}

TEST_F(StoryExportCommands, WriteCreatesFoldersAndReplacesFiles) {
  auto reply = app_.call("write_story_export_file",
                         {{"directory", game_}, {"relative", "tl/german/script.rpy"}, {"content", "translate"}});
  ASSERT_TRUE(reply.ok) << error_text(reply);
  EXPECT_TRUE(reply.value.is_null());
  EXPECT_EQ(dir_.read("project/game/tl/german/script.rpy"), "translate");

  // Relies on the first write, which created `tl` as a folder; the same name is now blocked as a
  // file.
  reply = app_.call("write_story_export_file", {{"directory", game_}, {"relative", "tl"}, {"content", "x"}});
  EXPECT_EQ(error_text(reply), "An export file is blocked by a directory: tl");
  reply = app_.call("write_story_export_file", {{"directory", game_}, {"relative", "../x.rpy"}, {"content", "x"}});
  EXPECT_EQ(error_text(reply), "Invalid export path: ../x.rpy");
}

TEST_F(StoryExportCommands, WriteWaitsForTheSharedWriteGate) {
  // The permit is taken before the command starts, so the write has to queue. The gate belongs to
  // the whole process, so it must be released again for later writers.
  auto permit = document_io::process_gates().writes().try_acquire();
  ASSERT_TRUE(permit);
  std::string while_held;
  // Plays the save that holds the gate: it lets go once the export stands in line.
  std::thread save([&] {
    // The deadline keeps the test from hanging if the export never queues. A write that ignored
    // the gate would leave `waiting()` at 0, and after 20 seconds the file would already read
    // `new`, which fails the check below.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (document_io::process_gates().writes().waiting() == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::yield();
    // Read before the release; afterwards the export may write at any moment.
    while_held = dir_.read("project/game/script.rpy");
    permit->release();
  });
  // Blocks this thread until the other one releases the permit, which is why the release needs a
  // thread of its own.
  auto reply = app_.call("write_story_export_file", {{"directory", game_}, {"relative", "script.rpy"}, {"content", "new"}});
  // The join makes `while_held` safe to read here, as the other thread writes it without a lock.
  save.join();
  EXPECT_EQ(while_held, "label start:\n") << "nothing is written while a save holds the gate";
  ASSERT_TRUE(reply.ok) << error_text(reply);
  EXPECT_EQ(dir_.read("project/game/script.rpy"), "new");
}

TEST_F(StoryExportCommands, CopiesListFailuresAndPassOverCopiesOntoThemselves) {
  // One row for each outcome: copied, missing source, source equal to target, copied into another
  // new folder, and skipped. Only the missing source counts as a failure.
  const json copies = {
      {{"source", (root_ / "assets/bg.png").string()}, {"destRel", "images/bg.png"}},
      {{"source", (root_ / "assets/missing.png").string()}, {"destRel", "images/missing.png"}},
      {{"source", (root_ / "project/game/script.rpy").string()}, {"destRel", "script.rpy"}},
      {{"source", (root_ / "assets/theme.ogg").string()}, {"destRel", "audio/theme.ogg"}},
      {{"source", (root_ / "assets/theme.ogg").string()}, {"destRel", "audio/skipped.ogg"}},
  };
  testing::internal::CaptureStderr();
  auto reply = app_.call("copy_assets_into_export",
                         {{"baseDir", game_}, {"documentPath", document_}, {"copies", copies}, {"skip", {"audio/skipped.ogg"}}});
  // The capture ends before the first ASSERT, which would otherwise return from the test with
  // stderr still redirected.
  const std::string stderr_text = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(reply.ok) << error_text(reply);
  // Failures are named by `destRel`, not by source, and the command itself still succeeds.
  EXPECT_EQ(reply.value, json({"images/missing.png"}));
  EXPECT_EQ(dir_.read("project/game/images/bg.png"), "png");
  EXPECT_EQ(dir_.read("project/game/audio/theme.ogg"), "ogg");
  EXPECT_EQ(dir_.read("project/game/script.rpy"), "label start:\n");
  // `skip` matches the destination: the same `theme.ogg` source was copied under its other name.
  EXPECT_FALSE(fs::exists(root_ / "project/game/audio/skipped.ogg"));
  EXPECT_NE(stderr_text.find("Asset copy failed: " + (root_ / "assets/missing.png").string() + " -> " + game_ +
                             "/images/missing.png (No such file or directory)\n"),
            std::string::npos)
      << stderr_text;
  // A completed copy opens the export folder to the asset protocol; the refused folder in a later
  // test must stay closed.
  EXPECT_TRUE(app_.shell().access_scopes().asset_protocol().is_allowed(game_));
}

TEST_F(StoryExportCommands, CopiesOnlyMediaOfTheDocumentsFolderAndAssets) {
  dir_.write("docs/tale.md", "# Tale\n");
  dir_.write("docs/notes.png", "notes");
  dir_.write("docs/assets/doc-tale/board/bg.png", "bg");
  dir_.write("private/secret.txt", "secret");
  dir_.write("store/assets/doc-saga/theme.ogg", "theme");
  dir_.write("linked/saga.md", "# Saga\n");
  // This link lies inside the document's assets but leads to `private`, so a check of the path
  // text alone would accept what is behind it.
  fs::create_directory_symlink(root_ / "private", root_ / "docs/assets/doc-tale/leak");
  // Here the `assets` folder itself is the link, the case that is accepted further down.
  fs::create_directory_symlink(root_ / "store/assets", root_ / "linked/assets");
  const std::string docs = (root_ / "docs").string();
  // The first two sources are allowed and the other five are refused. In the row with dots, four
  // steps up from `board` pass `doc-tale`, `assets` and `docs` and end at the temporary root, so
  // the path names the real `private/secret.txt`. The refusal therefore comes from the place and
  // not from a missing file.
  const json copies = {
      {{"source", docs + "/assets/doc-tale/board/bg.png"}, {"destRel", "images/bg.png"}},
      {{"source", docs + "/notes.png"}, {"destRel", "images/notes.png"}},
      {{"source", "/etc/passwd"}, {"destRel", "images/passwd.png"}},
      {{"source", docs + "/assets/doc-tale/board/../../../../private/secret.txt"}, {"destRel", "images/dots.png"}},
      {{"source", docs + "/assets/doc-tale/leak/secret.txt"}, {"destRel", "images/leak.png"}},
      {{"source", "assets/doc-tale/board/bg.png"}, {"destRel", "images/relative.png"}},
      {{"source", (root_ / "private/secret.txt").string()}, {"destRel", "images/sibling.png"}},
  };
  testing::internal::CaptureStderr();
  auto reply = app_.call("copy_assets_into_export", {{"baseDir", game_},
                                                     {"documentPath", docs + "/tale.md"},
                                                     {"copies", copies},
                                                     {"skip", json::array()}});
  const std::string stderr_text = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(reply.ok) << error_text(reply);
  // Refused sources are listed in the order of the request, and the copies before them are kept.
  EXPECT_EQ(reply.value, json({"images/passwd.png", "images/dots.png", "images/leak.png", "images/relative.png",
                               "images/sibling.png"}));
  EXPECT_EQ(dir_.read("project/game/images/bg.png"), "bg");
  EXPECT_EQ(dir_.read("project/game/images/notes.png"), "notes");
  // The listing alone would not prove that nothing was written, so each destination is looked up
  // too.
  for (const char* refused : {"passwd", "dots", "leak", "relative", "sibling"})
    EXPECT_FALSE(fs::exists(root_ / "project/game/images" / (std::string(refused) + ".png"))) << refused;
  EXPECT_NE(stderr_text.find("Asset copy failed: /etc/passwd -> " + game_ +
                             "/images/passwd.png (the file lies outside the document's folder)\n"),
            std::string::npos)
      << stderr_text;

  // An assets folder kept elsewhere through a link is still the document's own.
  const std::string linked = (root_ / "linked").string();
  // The source resolves to `store/assets/doc-saga/theme.ogg`, outside `linked`, and is still
  // copied because the document's own `assets` link leads there. The `leak` link above differs in
  // that it leaves the assets folder from within.
  reply = app_.call("copy_assets_into_export",
                    {{"baseDir", game_},
                     {"documentPath", linked + "/saga.md"},
                     {"copies", {{{"source", linked + "/assets/doc-saga/theme.ogg"}, {"destRel", "audio/theme.ogg"}}}},
                     {"skip", json::array()}});
  ASSERT_TRUE(reply.ok) << error_text(reply);
  EXPECT_EQ(reply.value, json::array());
  EXPECT_EQ(dir_.read("project/game/audio/theme.ogg"), "theme");
}

TEST_F(StoryExportCommands, CopiesRefuseAnUncheckedFolderBeforeAnything) {
  const json copies = {{{"source", (root_ / "assets/bg.png").string()}, {"destRel", "bg.png"}}};
  // An existing file, so the folder check has to ask for a directory and not just for existence.
  const std::string not_a_folder = (root_ / "assets/bg.png").string();
  auto reply = app_.call("copy_assets_into_export", {{"baseDir", not_a_folder}, {"documentPath", document_}, {"copies", copies}, {"skip", json::array()}});
  EXPECT_EQ(error_text(reply), kUnavailable);
  // A refused call must not widen what the asset protocol may read.
  EXPECT_FALSE(app_.shell().access_scopes().asset_protocol().is_allowed(not_a_folder));
}

TEST_F(StoryExportCommands, RefusedDestinationEndsTheCopies) {
  // The middle destination is invalid by its text, although it would resolve to `theme.ogg` inside
  // the folder. Copies run in order: the first is made, the second ends the command, and the third
  // is never reached. An invalid destination is thus not merely listed, as a failing source is.
  const json copies = {
      {{"source", (root_ / "assets/bg.png").string()}, {"destRel", "bg.png"}},
      {{"source", (root_ / "assets/theme.ogg").string()}, {"destRel", "a/../theme.ogg"}},
      {{"source", (root_ / "assets/theme.ogg").string()}, {"destRel", "theme.ogg"}},
  };
  auto reply = app_.call("copy_assets_into_export", {{"baseDir", game_}, {"documentPath", document_}, {"copies", copies}, {"skip", json::array()}});
  EXPECT_EQ(error_text(reply), "Invalid export path: a/../theme.ogg");
  EXPECT_TRUE(fs::exists(root_ / "project/game/bg.png")) << "copies made before stay";
  EXPECT_FALSE(fs::exists(root_ / "project/game/theme.ogg"));
}

TEST_F(StoryExportCommands, CopySpecsAreReadWithTheReadersMessage) {
  // The spec lacks `destRel`, so the command fails while its arguments are read, before `/x` is
  // looked at.
  const json copies = {{{"source", "/x"}}};
  auto reply = app_.call("copy_assets_into_export", {{"baseDir", game_}, {"documentPath", document_}, {"copies", copies}, {"skip", json::array()}});
  EXPECT_EQ(error_text(reply), "invalid args `copies` for command `copy_assets_into_export`: missing field `destRel`");
}

TEST_F(StoryExportCommands, OpenShowsTheCanonicalFolderInTheFileManager) {
  // The `/./` in the argument must be gone from the path handed to `xdg-open`.
  auto reply = app_.call("open_story_export_directory", {{"directory", project_ + "/./game"}});
  ASSERT_TRUE(reply.ok) << error_text(reply);
  EXPECT_EQ(app_.shell().launcher().runs(), (std::vector<std::vector<std::string>>{{"xdg-open", game_}}));

  reply = app_.call("open_story_export_directory", {{"directory", project_ + "/missing"}});
  EXPECT_EQ(error_text(reply), kUnavailable);
  // The count is still 1 from the first call, so the missing folder was refused before anything
  // was launched.
  EXPECT_EQ(app_.shell().launcher().runs().size(), 1u);
}

TEST_F(StoryExportCommands, OpenReportsALauncherThatCannotStart) {
  // Scripts a start failure for `xdg-open`; its text must reappear at the end of the command's
  // error.
  app_.shell().launcher().script("xdg-open", {std::string("No such file or directory"), 0});
  auto reply = app_.call("open_story_export_directory", {{"directory", game_}});
  EXPECT_EQ(error_text(reply), "Failed to launch xdg-open: No such file or directory");
}

TEST_F(StoryExportCommands, FindExistingExportsKeepsToTheExportFolder) {
  auto reply = app_.call("find_existing_exports", {{"baseDir", game_}, {"destRels", {"script.rpy", "gone.rpy"}}});
  ASSERT_TRUE(reply.ok) << error_text(reply);
  EXPECT_EQ(reply.value, json({"script.rpy"}));
  // From `project/game` this path leads to the existing `assets/bg.png`. It must be refused for
  // its form and not answered as found, which would tell about files beyond the export folder.
  reply = app_.call("find_existing_exports", {{"baseDir", game_}, {"destRels", {"../../assets/bg.png"}}});
  EXPECT_EQ(error_text(reply), "Invalid export path: ../../assets/bg.png");
  // With `/` as the folder, no path can lead outside it, so the doubled slash alone causes the
  // refusal.
  reply = app_.call("find_existing_exports", {{"baseDir", "/"}, {"destRels", {"etc//passwd"}}});
  EXPECT_EQ(error_text(reply), "Invalid export path: etc//passwd");
}

}  // namespace
}  // namespace tessmarch

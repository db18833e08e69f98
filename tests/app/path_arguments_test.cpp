// Every command of the table that takes a path or a document handle refuses a path
// with a NUL and one that is not absolute before any file call.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/command_args.hpp"
#include "app/command_table.hpp"
#include "support/temp_dir.hpp"
#include "support/test_app.hpp"

namespace tessmarch::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::error_text;
using testing_support::TempDir;
using testing_support::TestApp;

// A NUL inside `path` survives here, since both std::string and the JSON string carry their
// length.
json path_handle(const std::string& path) { return {{"kind", "path"}, {"path", path}}; }

// Has the members of a revision, so a call that needs one still differs from a good call only in
// its path.
json revision() { return {{"hash", std::string(64, '0')}, {"size", 0}, {"mtimeMs", 0}}; }

// The arguments of one call, with `path` where the command takes its path.
struct PathCommand {
  const char* name;
  // True when the path travels inside a `handle` object. It decides how the FileUrlWithNul case
  // writes its NUL: as %00 for a handle, as a raw byte otherwise.
  bool takes_handle;
  std::function<json(const std::string& path)> args;
};

// The other arguments are filled in with plausible values, so that the path decides the reply.
// Both the sorting test and the refusal test read this list, so a row added here is covered by
// both.
std::vector<PathCommand> path_commands() {
  // The two shared lambdas serve commands that need just a handle, or a handle and a text; the
  // other rows build their own arguments.
  auto handle_only = [](const std::string& p) { return json{{"handle", path_handle(p)}}; };
  auto with_content = [](const std::string& p) { return json{{"handle", path_handle(p)}, {"content", "new text"}}; };
  return {
      {"read_story_map", true, handle_only},
      {"write_story_map", true,
       [](const std::string& p) {
         return json{{"handle", path_handle(p)}, {"expected", nullptr}, {"content", "{}"}, {"preserve", false}};
       }},
      {"read_file_snapshot_with_scope", true, handle_only},
      {"write_file_if_unmodified", true,
       [](const std::string& p) {
         return json{{"handle", path_handle(p)}, {"expectedRevision", revision()}, {"content", "new text"}};
       }},
      {"write_file_with_scope", true, with_content},
      {"save_read_only_copy_next_to_source", true,
       [](const std::string& p) {
         return json{{"handle", path_handle(p)}, {"content", "new text"}, {"copyTimestamp", "20240101-000000"}};
       }},
      {"duplicate_file_next_to_source", true, with_content},
      {"create_backup_file", true, with_content},
      {"reveal_backup_folder", true, handle_only},
      {"prepare_asset", true,
       [](const std::string& p) {
         return json{{"handle", path_handle(p)}, {"assetPath", "x.png"}, {"boardName", "B"}};
       }},
      {"find_project_grant", true, handle_only},
      {"request_project_directory_access", true, handle_only},
      {"retain_project_access", true, handle_only},
      {"release_project_access", true, handle_only},
      {"write_asset_file", true,
       [](const std::string& p) {
         return json{{"handle", path_handle(p)}, {"filename", "x.png"}, {"data", json::array({1})}};
       }},
      {"resolve_assets_dir", true, handle_only},
      {"read_docx_import_with_scope", true, handle_only},
      {"preview_unused_assets", true,
       [](const std::string& p) {
         return json{{"handle", path_handle(p)}, {"scope", "allBoards"}, {"boardNames", json::array({"B"})},
                     {"referencedPaths", json::array()}, {"referenceTexts", json::array()}};
       }},
      {"delete_unused_assets", true,
       [](const std::string& p) {
         return json{{"handle", path_handle(p)}, {"boardNames", json::array({"B"})}, {"relativePaths", json::array()},
                     {"referencedPaths", json::array()}, {"referenceTexts", json::array()}};
       }},
      {"cache_remote_markdown_image", true,
       [](const std::string& p) {
         // The URL points at this machine, so a command that fetched before judging its path would
         // not reach an outside server.
         return json{{"handle", path_handle(p)}, {"boardName", "B"}, {"url", "http://127.0.0.1:1/x.png"}};
       }},
      {"rename_document_asset_folder", true,
       [](const std::string& p) { return json{{"handle", path_handle(p)}, {"oldFolderName", "doc-old"}}; }},
      {"rename_board_asset_folder", true,
       [](const std::string& p) {
         return json{{"handle", path_handle(p)}, {"oldBoardName", "A"}, {"newBoardName", "B"}};
       }},
      {"plan_project_duplicate", true,
       [](const std::string& p) { return json{{"handle", path_handle(p)}, {"knownPaths", json::array()}}; }},
      {"plan_project_rename", true,
       [](const std::string& p) { return json{{"handle", path_handle(p)}, {"newName", "Saga"}}; }},
      {"list_story_translation_files", true, [](const std::string& p) { return json{{"handle", path_handle(p)}}; }},
      {"execute_project_duplicate", false,
       [](const std::string& p) {
         // Source and target are both the bad path, so the reply is the same whichever of the two
         // the command judges first.
         return json{{"plan", {{"sourcePath", p}, {"targetPath", p}, {"knownPaths", json::array()},
                               {"documents", json::object()}, {"entries", json::array()}}}};
       }},
      {"execute_project_rename", false,
       [](const std::string& p) {
         return json{{"plan", {{"sourcePath", p}, {"targetPath", p}, {"newName", "Saga"}, {"moves", json::array()},
                               {"fingerprints", json::object()}}}};
       }},
      {"read_file_bytes_with_scope", false, [](const std::string& p) { return json{{"path", p}}; }},
      {"reveal_path_in_file_manager", false, [](const std::string& p) { return json{{"path", p}}; }},
      {"prepare_story_export_directory", false,
       [](const std::string& p) { return json{{"directory", p}, {"renpy", true}}; }},
      {"inspect_story_export", false,
       [](const std::string& p) { return json{{"directory", p}, {"paths", json::array({"script.rpy"})}}; }},
      {"write_story_export_file", false,
       [](const std::string& p) { return json{{"directory", p}, {"relative", "script.rpy"}, {"content", "x"}}; }},
      {"open_story_export_directory", false, [](const std::string& p) { return json{{"directory", p}}; }},
      {"find_existing_exports", false,
       [](const std::string& p) { return json{{"baseDir", p}, {"destRels", json::array({"script.rpy"})}}; }},
      {"copy_assets_into_export", false,
       [](const std::string& p) {
         // As with the plans above, both paths are bad, so the order in which they are judged does
         // not show.
         return json{{"baseDir", p}, {"documentPath", p}, {"copies", json::array()}, {"skip", json::array()}};
       }},
      // The path is read before the record, so any document will do.
      {"write_docx_export", false, [](const std::string& p) { return json{{"path", p}, {"document", json::object()}}; }},
      {"write_text_export", false, [](const std::string& p) { return json{{"path", p}, {"content", "x"}}; }},
      {"audio_play", false,
       [](const std::string& p) {
         // `handle` is the name of a cue here, a plain string and not a document handle, so the
         // row is marked false and its path goes in `path`.
         return json{{"handle", "music"}, {"path", p}, {"looped", false}, {"fadeInMs", 0}, {"volume", 1.0}};
       }},
      {"write_html_export_bundle", false,
       [](const std::string& p) { return json{{"path", p}, {"html", "<p>x</p>"}, {"css", "p{}"}}; }},
      {"save_webview_pdf", false,
       [](const std::string& p) { return json{{"path", p}, {"pageWidthMm", 210.0}, {"pageHeightMm", 297.0}}; }},
  };
}

// Commands whose arguments hold no path; a new command must join one list or the other.
const std::set<std::string> kWithoutPaths = {
    "claim_session_exit_prompt", "release_session_exit_prompt", "get_play_code_expanded", "set_play_code_expanded",
    "quit_app", "close_window", "open_external_url", "sync_window_menu_entry", "show_about",
    // A URL or token that is never a file path; both answer that bookmarks are unsupported.
    "create_bookmark", "resolve_bookmark",
    // AI commands name connections, models and batches, never a file.
    "ai_generate", "ai_cancel", "ai_probe_connection", "ai_list_models", "ai_model_limits", "ai_store_key",
    "ai_delete_key", "ai_key_status", "ai_batch_submit", "ai_batch_status", "ai_batch_delete",
    "read_clipboard_import_content", "read_clipboard_image_asset",
    // Printing names the calling window; the dialog chooses where output goes.
    "print_window", "direct_pdf_save_supported",
    // Cues are addressed by their handle once playing.
    "audio_stop", "audio_stop_all", "audio_pause", "audio_resume", "audio_seek", "audio_set_volume", "audio_status",
    // A wheel event's time.
    "map_scroll_source"};

// Walks the real command table, so a newly added command fails here until someone decides whether
// it takes a path.
TEST(PathArguments, EveryCommandOfTheTableIsSorted) {
  std::set<std::string> with_paths;
  for (const auto& c : path_commands()) with_paths.insert(c.name);
  for (const auto& entry : command_table().entries()) {
    const std::string name(entry.name);
    // count() on a set gives 0 or 1. A sum of 0 means the command is in neither list; a sum of 2
    // passes this line and is caught by the next.
    EXPECT_NE(with_paths.count(name) + kWithoutPaths.count(name), 0u) << name << " is in neither list";
    EXPECT_FALSE(with_paths.count(name) && kWithoutPaths.count(name)) << name << " is in both lists";
  }
  // The opposite direction: a row left behind after its command was renamed or removed is reported
  // here by name.
  for (const auto& name : with_paths) EXPECT_NE(command_table().find(name), nullptr) << name;
}

struct BadPath {
  const char* name;
  // A function and not a fixed text, because the document lies in a temporary folder whose path is
  // known only at run time.
  std::function<std::string(const fs::path& document, bool handle)> make;
  const char* error;
};

// For a document /t/Novel.md the rows give that path plus a NUL and .bak, then the bare Novel.md,
// then a file URL with the NUL. The length 5 covers the NUL and four letters; without it the text
// would end at the NUL and add nothing. Given as a plain path, the URL does not start with a slash
// either, yet the expected error is the NUL one, so the NUL has to be looked for before the
// absolute check.
const BadPath kBadPaths[] = {
    // Cut at the NUL, the path would name the document itself.
    {"Nul", [](const fs::path& doc, bool) { return doc.string() + std::string("\0.bak", 5); }, kPathHasNul},
    {"Relative", [](const fs::path& doc, bool) { return doc.filename().string(); }, kPathNotAbsolute},
    {"FileUrlWithNul",
     [](const fs::path& doc, bool handle) {
       // A handle's `file://` form is percent-decoded; a plain path text is not.
       return "file://" + doc.string() + (handle ? std::string("%00.bak") : std::string("\0.bak", 5));
     },
     kPathHasNul},
};

// Keeps two folders under watch: one holding the document, and an empty one that serves as the
// working folder.
class PathRefusals : public testing::TestWithParam<BadPath> {
 protected:
  void SetUp() override {
    document_ = folder_.write("Novel.md", "# Board\n");
    // A relative path would be taken against the working folder: make it one we watch.
    previous_ = fs::current_path();
    // The working folder belongs to the whole process, so it has to be put back after each case or
    // later tests would run from here.
    fs::current_path(working_.root());
  }
  // Runs before the members are destroyed, so the process has left working_ by the time that
  // folder object goes away.
  void TearDown() override { fs::current_path(previous_); }

  // Lists files and folders at any depth. A set makes the comparison independent of the order in
  // which the iterator visits them. Contents are not compared, which is why the test also reads
  // the document's text.
  std::set<std::string> listing(const fs::path& root) const {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root)) names.insert(entry.path().string());
    return names;
  }

  // A backup, a copy or an assets folder made beside the document would show up in this folder's
  // listing.
  TempDir folder_;
  // Starts empty, so a file created through the relative path would land here and be noticed.
  TempDir working_;
  fs::path document_;
  fs::path previous_;
};

TEST_P(PathRefusals, BeforeAnyFileCall) {
  const auto& bad = GetParam();
  // Taken once, before the first command, and compared after each one, so the trace names the
  // command that first left something behind.
  const auto before = listing(folder_.root());
  TestApp app;
  for (const auto& command : path_commands()) {
    SCOPED_TRACE(command.name);
    // The bad path is made anew for each command, because its form depends on whether the command
    // takes a handle.
    auto reply = app.call(command.name, command.args(bad.make(document_, command.takes_handle)));
    EXPECT_EQ(error_text(reply), bad.error);
    EXPECT_EQ(folder_.read("Novel.md"), "# Board\n");
    EXPECT_EQ(listing(folder_.root()), before);
    EXPECT_TRUE(fs::is_empty(working_.root()));
  }
  // One check after the loop is enough, as the app and its launcher are shared by the whole run.
  // It covers the commands that would open or reveal a folder.
  EXPECT_TRUE(app.shell().launcher().runs().empty());
}
INSTANTIATE_TEST_SUITE_P(Cases, PathRefusals, testing::ValuesIn(kBadPaths),
                         [](const auto& p) { return std::string(p.param.name); });

// A bookmark has no `path` member; its lastKnownPath goes through the same absolute check and gets
// the same text.
TEST(PathArguments, ABookmarkIsJudgedByItsLastKnownPath) {
  TestApp app;
  json bookmark = {{"kind", "bookmark"}, {"bookmarkData", "x"}, {"displayName", "Novel.md"}, {"lastKnownPath", ""}};
  EXPECT_EQ(error_text(app.call("read_file_snapshot_with_scope", {{"handle", bookmark}})), kPathNotAbsolute);
}

// The counterpart of the refusals: it would fail if the checks turned down good paths too. It also
// shows that a handle may hold a file URL with the host localhost, which must lead to the same
// file as the bare path.
TEST(PathArguments, AGoodPathStillReachesTheCommand) {
  TempDir folder;
  auto doc = folder.write("Novel.md", "text");
  TestApp app;
  auto reply = app.call("read_file_snapshot_with_scope", {{"handle", path_handle("file://localhost" + doc.string())}});
  EXPECT_EQ(error_text(reply), "");
  EXPECT_EQ(reply.value["content"], "text");
}

}  // namespace
}  // namespace tessmarch::app

// The document commands as the interface calls them through the bridge.
#include "app/commands/document_commands.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/command_table.hpp"
#include "document_io/file_revision.hpp"
#include "platform/logging/logging.hpp"
#include "support/temp_dir.hpp"
#include "support/test_app.hpp"

namespace tessmarch::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::error_text;
using testing_support::TempDir;
using testing_support::TestApp;

// Builds the JSON form of a path handle, used both as an argument and as an expected answer. A
// braced list of pairs whose first items are strings becomes a JSON object, not an array.
json path_handle(const fs::path& p) { return {{"kind", "path"}, {"path", p.string()}}; }

// Checks the registered kind of ten commands by name, without running them. Changing a command
// between sync and async has to be matched here.
TEST(DocumentCommandTable, EachCommandHasItsKind) {
  const std::pair<const char*, CommandKind> kKinds[] = {
      {"read_file_snapshot_with_scope", CommandKind::kAsync},
      {"write_file_if_unmodified", CommandKind::kAsync},
      {"write_file_with_scope", CommandKind::kAsync},
      {"save_read_only_copy_next_to_source", CommandKind::kAsync},
      {"duplicate_file_next_to_source", CommandKind::kAsync},
      {"create_backup_file", CommandKind::kAsync},
      {"create_bookmark", CommandKind::kSync},
      {"resolve_bookmark", CommandKind::kSync},
      {"read_file_bytes_with_scope", CommandKind::kSync},
      {"reveal_backup_folder", CommandKind::kSync},
  };
  for (auto [name, kind] : kKinds) {
    // A name that is not registered gives a null entry, so the assertion has to stop the test
    // before the kind is read through it. The name is streamed to show which row failed.
    const auto* entry = command_table().find(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->kind, kind) << name;
  }
}

// Follows one document through a read, a save and a second save. Both saves send the revision from
// the first read, so the first matches the file and the second no longer does.
TEST(DocumentCommands, ReadThenSaveThenConflict) {
  TempDir dir;
  auto doc = dir.write("Novel.md", "# One\n");
  TestApp app(false);
  auto read = app.call("read_file_snapshot_with_scope", {{"handle", path_handle(doc)}});
  ASSERT_TRUE(read.ok) << error_text(read);
  EXPECT_EQ(read.value["content"], "# One\n");

  // The revision goes back just as the read answered it, which is how the command can tell whether
  // the file has changed since. The null retention is accepted here, and the later call leaves the
  // key out altogether.
  auto saved = app.call("write_file_if_unmodified", {{"handle", path_handle(doc)},
                                                     {"expectedRevision", read.value["revision"]},
                                                     {"content", "# Two\n"},
                                                     {"backupRetention", nullptr}});
  ASSERT_TRUE(saved.ok) << error_text(saved);
  EXPECT_EQ(saved.value["status"], "saved");
  // The answered revision describes the text just written, so a caller can use it for the next
  // save without reading again.
  EXPECT_EQ(saved.value["revision"]["hash"], document_io::sha256_hex("# Two\n"));
  EXPECT_EQ(dir.read("Novel.md"), "# Two\n");
  // Saving over an existing file leaves a backup in the _backup folder beside it, even with a null
  // retention, and the backup keeps the document's extension.
  EXPECT_EQ(fs::directory_iterator(dir.path("_backup"))->path().extension(), ".md");

  // The stale revision of the first read now meets the second text.
  auto stale = app.call("write_file_if_unmodified", {{"handle", path_handle(doc)},
                                                     {"expectedRevision", read.value["revision"]},
                                                     {"content", "# Three\n"}});
  // A conflict is a successful call with its own status, not an error. A caller that looks only at
  // ok would take it for a save.
  ASSERT_TRUE(stale.ok) << error_text(stale);
  EXPECT_EQ(stale.value["status"], "conflict");
  // The conflict carries the revision now on disk, here equal in every field to the one the save
  // answered. The file keeps the second text, so nothing of "# Three" was written.
  EXPECT_EQ(stale.value["revision"], saved.value["revision"]);
  EXPECT_EQ(dir.read("Novel.md"), "# Two\n");
  // The test makes no grant of its own, yet by now the document is allowed for the asset protocol.
  EXPECT_TRUE(app.handle().shell().access_scopes().asset_protocol().is_allowed(doc));
}

// One refused call. The name becomes part of the test's name, so it has to be unique and made of
// letters and digits. The args are JSON text, and the error is the whole message, compared
// exactly.
struct ArgCase {
  const char* name;
  const char* command;
  const char* args;
  const char* error;
};

// An absent key and a malformed value have different wordings: the first names the command and
// key, the second adds the reason found inside the value. Arguments are checked before the
// platform: create_bookmark without a url reports the missing key, and only with one does it
// answer that bookmarks need iOS.
const ArgCase kArgs[] = {
    {"MissingHandle", "read_file_snapshot_with_scope", R"({})",
     "command read_file_snapshot_with_scope missing required key handle"},
    {"UnknownHandleKind", "read_file_snapshot_with_scope", R"({"handle":{"kind":"url","path":"/a"}})",
     "invalid args `handle` for command `read_file_snapshot_with_scope`: unknown variant `url`, expected `path` or "
     "`bookmark`"},
    {"RevisionWithoutHash", "write_file_if_unmodified",
     R"({"handle":{"kind":"path","path":"/a.md"},"expectedRevision":{"size":1},"content":"x"})",
     "invalid args `expectedRevision` for command `write_file_if_unmodified`: missing field `hash`"},
    {"NegativeRetention", "write_file_with_scope",
     R"({"handle":{"kind":"path","path":"/a.md"},"content":"x","backupRetention":-1})",
     "invalid args `backupRetention` for command `write_file_with_scope`: invalid type: integer `-1`, expected "
     "usize"},
    {"BookmarkCreation", "create_bookmark", R"({"url":"file:///a.md"})", "Bookmarks are only supported on iOS"},
    {"BookmarkCreationWithoutUrl", "create_bookmark", R"({})", "command create_bookmark missing required key url"},
    {"BookmarkResolution", "resolve_bookmark", R"({"bookmarkData":"x"})", "Bookmarks are only supported on iOS"},
    {"RevealForBookmark", "reveal_backup_folder",
     R"({"handle":{"kind":"bookmark","bookmarkData":"d","displayName":"n","lastKnownPath":"/a.md"}})",
     "Backup folders are not available for bookmark handles"},
    {"DuplicateForBookmark", "duplicate_file_next_to_source",
     R"({"handle":{"kind":"bookmark","bookmarkData":"d","displayName":"n","lastKnownPath":"/a.md"},"content":""})",
     "Document duplication requires a desktop file path"},
};

class DocumentCommandErrors : public ::testing::TestWithParam<ArgCase> {};

TEST_P(DocumentCommandErrors, AnswerTheirText) {
  // Each row gets an application of its own, so no scope or state passes from one refused call to
  // the next.
  TestApp app(false);
  EXPECT_EQ(error_text(app.call(GetParam().command, json::parse(GetParam().args))), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentCommandErrors, ::testing::ValuesIn(kArgs),
                         [](const auto& p) { return std::string(p.param.name); });

// The document does not exist at first: the plain write creates it, and the copy and the backup
// are then placed beside it. The steps share one folder, so their order matters.
TEST(DocumentCommands, PlainSaveCopyAndBackupThroughTheBridge) {
  TempDir dir;
  auto doc = dir.path("New.md");
  TestApp app(false);
  auto created = app.call("write_file_with_scope", {{"handle", path_handle(doc)}, {"content", "new"},
                                                    {"skipBackup", true}});
  ASSERT_TRUE(created.ok) << error_text(created);
  // The plain write answers the revision itself, with size at the top level rather than under a
  // revision key. The three bytes of "new" give 3.
  EXPECT_EQ(created.value["size"], 3);

  // The caller supplies the timestamp, so the copy's name can be known beforehand: "New", then
  // ".readonly-copy.", the timestamp and ".md". The content also comes from the call, not from the
  // document.
  auto copy = app.call("save_read_only_copy_next_to_source",
                       {{"handle", path_handle(doc)}, {"content", "kept"}, {"copyTimestamp", "2025-03-02_14-03-09"}});
  ASSERT_TRUE(copy.ok) << error_text(copy);
  EXPECT_EQ(copy.value["handle"], path_handle(dir.path("New.readonly-copy.2025-03-02_14-03-09.md")));

  auto backup = app.call("create_backup_file", {{"handle", path_handle(doc)}, {"content", "snapshot"}});
  ASSERT_TRUE(backup.ok) << error_text(backup);
  EXPECT_EQ(backup.value, nullptr);
  // The first write skipped its backup, so this entry comes from create_backup_file. Only the four
  // characters "New-" are compared, as the rest of the name is not fixed by the call.
  EXPECT_EQ(fs::directory_iterator(dir.path("_backup"))->path().filename().string().substr(0, 4), "New-");
}

TEST(DocumentCommands, BytesAreAnsweredAsAnArrayOfNumbers) {
  TempDir dir;
  // The length is given because the first byte is zero: built from the bare literal, the string
  // would end there and be empty.
  auto file = dir.write("cue.ogg", std::string("\x00\x7F\xFF", 3));
  TestApp app(false);
  auto bytes = app.call("read_file_bytes_with_scope", {{"path", file.string()}});
  ASSERT_TRUE(bytes.ok) << error_text(bytes);
  // Bytes count as unsigned, so 0xFF is answered as 255 and not as -1.
  EXPECT_EQ(bytes.value, json::array({0, 127, 255}));
}

TEST(DocumentCommands, RevealBackupFolderGoesThroughTheShellsLauncher) {
  TempDir dir;
  auto doc = dir.write("Novel.md", "x");
  TestApp app(false);
  auto shown = app.call("reveal_backup_folder", {{"handle", path_handle(doc)}});
  ASSERT_TRUE(shown.ok) << error_text(shown);
  // The test made only the document, so the command itself has to create a missing backup folder
  // before showing it.
  EXPECT_TRUE(fs::is_directory(dir.path("_backup")));
  // Exactly one program is run. The assertion also guards the index on the next line, which looks
  // only at the program's name.
  ASSERT_EQ(app.shell().launcher().runs().size(), 1u);
  EXPECT_EQ(app.shell().launcher().runs()[0][0], "gdbus");
}

TEST(StartUp, GrantsTheRecentDocumentsFromTheDataFolder) {
  TempDir dir;
  // Both variables have to be set before the application is built, since start-up looks for the
  // recent file below the data folder. They stay set for the rest of the process.
  setenv("XDG_DATA_HOME", dir.path("data").c_str(), 1);
  setenv("XDG_STATE_HOME", dir.path("state").c_str(), 1);
  // This stored form has a bare path and no handle, and start-up has to accept it.
  dir.write("data/com.vantrequill.tessmarch/recent-file.json", R"({"path":"/books/Novel.md"})");
  {
    // The block destroys the application before the file is read back. This is the one test here
    // that passes true.
    TestApp app(true);
    EXPECT_TRUE(app.handle().shell().access_scopes().asset_protocol().is_allowed("/books/Novel.md"));
    EXPECT_TRUE(app.handle().shell().access_scopes().file_access()->is_allowed("/books/Novel.md"));
  }
  logging::uninstall_for_tests();
  // The bare path has been rewritten as a handle, together with a list of handles holding that
  // same single entry.
  EXPECT_EQ(dir.read("data/com.vantrequill.tessmarch/recent-file.json"),
            R"({"handle":{"kind":"path","path":"/books/Novel.md"},"handles":[{"kind":"path","path":"/books/Novel.md"}]})");
}

}  // namespace
}  // namespace tessmarch::app

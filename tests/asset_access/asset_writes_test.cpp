// Media written into the assets folder and the folder renames, on temporary
// folders; the grants through the command bridge.
#include "asset_access/asset_writes.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "asset_access/containment.hpp"
#include "asset_access/folder_renames.hpp"
#include "platform/files/fault_injecting_file_system.hpp"
#include "support/temp_dir.hpp"
#include "support/test_app.hpp"

namespace tessmarch::asset_access {
namespace {

namespace fsys = std::filesystem;
using nlohmann::json;
using testing_support::error_text;
using testing_support::TempDir;

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Only names the paths and creates nothing, so a test has no assets folder until something writes
// one. The document's name matters, because the asset folder is derived from it: "Novel.md"
// belongs to "doc-novel".
AssetsLocation location_of(const TempDir& dir, std::string_view document = "Novel.md") {
  return {dir.root(), dir.path("assets"), dir.path(document)};
}

struct RefusedName {
  const char* name;
  const char* filename;
  const char* error;
};

// A parent step is refused even where the result would stay inside, as "a/../b.png" would. A dot
// at the start is refused too, although one in the middle of a path is merely dropped.
constexpr RefusedName kRefused[] = {
    {"Empty", "", kAssetPathCannotBeEmpty},
    {"OnlySeparators", "//", kMustStayWithinAssetsDir},
    {"LeadingDot", "./a.png", kMustStayWithinAssetsDir},
    {"Parent", "../a.png", kMustStayWithinAssetsDir},
    {"InnerParent", "a/../b.png", kMustStayWithinAssetsDir},
    {"Absolute", "/a.png", kMustStayWithinAssetsDir},
    {"LoneDot", ".", kMustStayWithinAssetsDir},
};

class RefusedNames : public testing::TestWithParam<RefusedName> {};

TEST_P(RefusedNames, AreRefusedAfterTheAssetsFolderIsMade) {
  TempDir dir;
  auto written = write_asset_file(location_of(dir), GetParam().filename, bytes("x"));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message, GetParam().error);
  // The assets folder is made before the name is checked, so it exists after a refusal but must be
  // empty.
  EXPECT_TRUE(fsys::is_directory(dir.path("assets")));
  EXPECT_TRUE(fsys::is_empty(dir.path("assets")));
}

INSTANTIATE_TEST_SUITE_P(AssetWrites, RefusedNames, testing::ValuesIn(kRefused),
                         [](const auto& p) { return std::string(p.param.name); });

// "a//b/./c.png" is reduced to "a/b/c.png", so both writes reach the same file and the second
// replaces the content of the first.
TEST(AssetWrites, DropsEmptyAndDotComponentsAndReplacesAnExistingFile) {
  TempDir dir;
  auto first = write_asset_file(location_of(dir), "a//b/./c.png", bytes("one"));
  ASSERT_TRUE(first) << first.error().message;
  EXPECT_EQ(first->path, dir.path("assets/a/b/c.png"));
  auto second = write_asset_file(location_of(dir), "a/b/c.png", bytes("two"));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->path, first->path);
  EXPECT_EQ(dir.read("assets/a/b/c.png"), "two");
}

TEST(AssetWrites, SaysWhenItMadeTheDocumentFolder) {
  TempDir dir;
  auto made = write_asset_file(location_of(dir), "doc-novel/boards/board-a/p.png", bytes("p"));
  ASSERT_TRUE(made);
  // The flag is true only for the write that made "doc-novel"; the second write finds the folder
  // in place. The test for the command below shows the folder being granted after such a write.
  EXPECT_TRUE(made->created_document_folder);
  auto again = write_asset_file(location_of(dir), "doc-novel/boards/board-a/q.png", bytes("q"));
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->created_document_folder);
}

// The name has no parent step and looks harmless as text. Only following the link on disk shows
// that the board folder lies outside, so a check of the name alone would let this write through.
TEST(AssetWrites, ALinkedBoardFolderOutsideIsRefusedAndNothingIsWrittenThere) {
  TempDir dir;
  dir.write("outside/keep.txt", "k");
  fsys::create_directories(dir.path("assets/doc-novel/boards"));
  fsys::create_directory_symlink(dir.path("outside"), dir.path("assets/doc-novel/boards/board-a"));
  auto written = write_asset_file(location_of(dir), "doc-novel/boards/board-a/p.png", bytes("p"));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message, kEscapesAssetsDir);
  EXPECT_FALSE(fsys::exists(dir.path("outside/p.png")));
}

TEST(AssetWrites, AFailedWriteNamesTheFileAndKeepsTheOldContent) {
  TempDir dir;
  dir.write("assets/p.png", "old");
  files::FaultInjectingFileSystem faulty;
  // Makes the write itself fail as on a full disk. The old content has to survive, so new data
  // must not go straight into the existing file.
  faulty.fail(files::FileOp::kWrite, ENOSPC);
  auto written = write_asset_file(location_of(dir), "p.png", bytes("new"), faulty);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message, "Failed to write asset " + dir.path("assets/p.png").string() + ": " +
                                         files::io_error(ENOSPC).message);
  EXPECT_EQ(dir.read("assets/p.png"), "old");
}

// --- Document asset folder ---

struct DocumentRenameCase {
  const char* name;
  const char* old_name;
  const char* error;  // with {} for the path of `path`
  const char* path;
};

// The target is always "doc-new", from the document "New.md", and the old name is sanitised before
// use. "  doc-new.  " loses its blanks and dot and equals the target, "a:b" becomes "a-b", and
// "..." leaves nothing, so "Untitled Document" is used. The expected paths show the sanitised
// names.
constexpr DocumentRenameCase kDocumentRenames[] = {
    {"SanitisedNameMatchesCurrent", "  doc-new.  ", kOldFolderMatchesCurrent, ""},
    {"MissingOld", "doc-gone", kAssetFolderMissing, "assets/doc-gone"},
    {"SanitisedColon", "a:b", kAssetFolderMissing, "assets/a-b"},
    {"OnlyDotsIsUntitled", "...", kAssetFolderMissing, "assets/Untitled Document"},
    {"TargetPresent", "doc-taken", kAssetFolderExists, "assets/doc-new"},
    {"OldIsAFile", "doc-file", kAssetFolderNotDirectory, "assets/doc-file"},
    {"OldIsALinkToAFolder", "doc-link", kAssetFolderNotDirectory, "assets/doc-link"},
};

class DocumentRenames : public testing::TestWithParam<DocumentRenameCase> {};

TEST_P(DocumentRenames, RefuseAndChangeNothing) {
  TempDir dir;
  const auto& c = GetParam();
  dir.write("assets/doc-file", "f");
  dir.write("assets/elsewhere/x.png", "x");
  fsys::create_directory_symlink(dir.path("assets/elsewhere"), dir.path("assets/doc-link"));
  // Only this case gets a target folder, so the other cases cannot fail because of it.
  if (std::string(c.name) == "TargetPresent") {
    dir.write("assets/doc-taken/a.png", "a");
    dir.write("assets/doc-new/b.png", "b");
  }
  auto moved = rename_document_asset_folder(location_of(dir, "New.md"), c.old_name);
  ASSERT_FALSE(moved);
  // The pattern comes from the table and is not known at compile time, hence fmt::runtime. A text
  // without {} ignores the path passed along, which is why the first case can leave it empty.
  EXPECT_EQ(moved.error().message, fmt::format(fmt::runtime(c.error), dir.path(c.path).string()));
  // The link must still be there as a link, neither moved nor replaced by the folder it points to.
  EXPECT_TRUE(fsys::is_symlink(dir.path("assets/doc-link")));
}

INSTANTIATE_TEST_SUITE_P(AssetFolders, DocumentRenames, testing::ValuesIn(kDocumentRenames),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(AssetFolders, MovesTheDocumentFolderWithItsContent) {
  TempDir dir;
  dir.write("assets/doc-old/boards/board-a/p.png", "p");
  // The new folder name comes from the document's title in lower case with hyphens: "New Title.md"
  // gives "doc-new-title".
  auto moved = rename_document_asset_folder(location_of(dir, "New Title.md"), "doc-old");
  ASSERT_TRUE(moved) << moved.error().message;
  EXPECT_EQ(moved->new_path, dir.path("assets/doc-new-title"));
  EXPECT_EQ(dir.read("assets/doc-new-title/boards/board-a/p.png"), "p");
  // With false the JSON leaves out "moved". Comparing the dumped text of an ordered object also
  // fixes the order of the keys, oldPath before newPath.
  EXPECT_EQ(folder_move_json(*moved, false).dump(),
            nlohmann::ordered_json({{"oldPath", dir.path("assets/doc-old").string()}, {"newPath", dir.path("assets/doc-new-title").string()}})
                .dump());
}

// --- Board asset folder ---

TEST(AssetFolders, BoardRenameMovesTheSlugFolderOrTheLegacyOne) {
  TempDir dir;
  const auto boards = std::string("assets/doc-novel/boards/");
  dir.write(boards + "board-act-1/p.png", "p");
  // Board folders are named by slug, so "Act 1" is looked up as "board-act-1" and moved to
  // "board-act-two".
  auto moved = rename_board_asset_folder(location_of(dir), "Act 1", "Act Two");
  ASSERT_TRUE(moved) << moved.error().message;
  EXPECT_TRUE(moved->moved);
  EXPECT_EQ(dir.read(boards + "board-act-two/p.png"), "p");

  // This folder bears the plain board name instead of a slug. It is found because no
  // "board-old-board" exists, and the move gives it a slug name, "board-newer".
  dir.write(boards + "Old Board/q.png", "q");
  auto legacy = rename_board_asset_folder(location_of(dir), "Old Board", "Newer");
  ASSERT_TRUE(legacy);
  EXPECT_TRUE(legacy->moved);
  EXPECT_EQ(legacy->old_path, dir.path(boards + "Old Board"));
  EXPECT_EQ(dir.read(boards + "board-newer/q.png"), "q");
}

TEST(AssetFolders, BoardRenameWithoutAFolderOrWithTheSameSlugMovesNothing) {
  TempDir dir;
  // Both spellings give the slug "board-act-1", so the old and new paths are equal and the call
  // succeeds without a move.
  auto same = rename_board_asset_folder(location_of(dir), "Act 1", "ACT 1");
  ASSERT_TRUE(same);
  EXPECT_FALSE(same->moved);
  EXPECT_EQ(same->old_path, same->new_path);
  // With true the JSON carries "moved", so a caller can tell this success from a real move.
  EXPECT_EQ(folder_move_json(*same, true).at("moved"), false);

  auto absent = rename_board_asset_folder(location_of(dir), "Gone", "New");
  ASSERT_TRUE(absent);
  EXPECT_FALSE(absent->moved);
  // A board without a folder is no error either: the reply names the path the new board would use.
  EXPECT_EQ(absent->new_path, dir.path("assets/doc-novel/boards/board-new"));
  // Neither call may create folders as a side effect, not even the assets folder.
  EXPECT_FALSE(fsys::exists(dir.path("assets")));
}

TEST(AssetFolders, BoardRenameOntoAnExistingFolderKeepsBoth) {
  TempDir dir;
  dir.write("assets/doc-novel/boards/board-a/a.png", "a");
  dir.write("assets/doc-novel/boards/board-b/b.png", "b");
  // The names give the slugs "board-a" and "board-b", and both folders exist. The rename has to
  // fail without merging them.
  auto moved = rename_board_asset_folder(location_of(dir), "A", "B");
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error().message,
            fmt::format(kBoardFolderExists, dir.path("assets/doc-novel/boards/board-b").string()));
  EXPECT_EQ(dir.read("assets/doc-novel/boards/board-a/a.png"), "a");
  EXPECT_EQ(dir.read("assets/doc-novel/boards/board-b/b.png"), "b");
}

// Another program makes the target after every check passed: the move must not
// put the board's media inside it or replace it.
TEST(AssetFolders, ATargetMadeBetweenCheckAndMoveIsKept) {
  TempDir dir;
  dir.write("assets/doc-novel/boards/board-a/a.png", "a");
  dir.write("assets/doc-old/d.png", "d");
  files::FaultInjectingFileSystem faulty;
  // The callback runs before the rename is carried out, and its path is the target. Making that
  // folder here, after the checks have passed, leaves only the no-replace rename itself to notice
  // it.
  faulty.on_call([&](const files::FaultInjectingFileSystem::Call& call) {
    if (call.op != files::FileOp::kRenameNoReplace) return;
    fsys::create_directories(call.path);
    std::ofstream(call.path / "theirs.txt") << "theirs";
  });
  auto board = rename_board_asset_folder(location_of(dir), "A", "B", faulty);
  ASSERT_FALSE(board);
  // The board rename reports the late collision with the same text as one found by its early
  // check.
  EXPECT_EQ(board.error().message,
            fmt::format(kBoardFolderExists, dir.path("assets/doc-novel/boards/board-b").string()));
  EXPECT_EQ(dir.read("assets/doc-novel/boards/board-b/theirs.txt"), "theirs");
  EXPECT_EQ(dir.read("assets/doc-novel/boards/board-a/a.png"), "a");

  auto document = rename_document_asset_folder(location_of(dir, "Fresh.md"), "doc-old", faulty);
  ASSERT_FALSE(document);
  // The document rename reports it as a general failure instead, with the old path and the
  // system's text for EEXIST.
  EXPECT_EQ(document.error().message, fmt::format(kFailedToRenameAssetFolder, dir.path("assets/doc-old").string(),
                                                  files::io_error(EEXIST).message));
  EXPECT_EQ(dir.read("assets/doc-fresh/theirs.txt"), "theirs");
  EXPECT_EQ(dir.read("assets/doc-old/d.png"), "d");
}

// --- Through the bridge ---

json path_handle(const fsys::path& path) { return {{"kind", "path"}, {"path", path.string()}}; }

TEST(AssetCommands, AWriteThatMakesTheDocumentFolderGrantsItInBothScopes) {
  TempDir dir;
  dir.write("Novel.md", "# A");
  testing_support::TestApp app;
  // The app is not started here, so the file access scope has to be installed by hand before it
  // can receive the grant.
  app.shell().access_scopes().install_file_access_scope();
  auto reply = app.call("write_asset_file", {{"handle", path_handle(dir.path("Novel.md"))},
                                             {"filename", "doc-novel/boards/board-a/p.png"},
                                             {"data", json::array({1, 2, 3})}});
  ASSERT_EQ(error_text(reply), "");
  EXPECT_EQ(reply.value.get<std::string>(), dir.path("assets/doc-novel/boards/board-a/p.png").string());
  // A file written later by another route is covered by the folder grant.
  const auto later = dir.write("assets/doc-novel/boards/board-b/q.png", "q");
  auto& scopes = app.shell().access_scopes();
  EXPECT_TRUE(scopes.asset_protocol().is_allowed(later));
  EXPECT_TRUE(scopes.file_access()->is_allowed(later));
}

TEST(AssetCommands, AMovedBoardFolderIsGrantedAtOnce) {
  TempDir dir;
  dir.write("Novel.md", "# A");
  dir.write("assets/doc-novel/boards/board-a/p.png", "p");
  testing_support::TestApp app;
  auto reply = app.call("rename_board_asset_folder", {{"handle", path_handle(dir.path("Novel.md"))},
                                                      {"oldBoardName", "A"},
                                                      {"newBoardName", "B"}});
  ASSERT_EQ(error_text(reply), "");
  EXPECT_EQ(reply.value.at("moved"), true);
  // The path under the new name must be allowed right after the reply, without a further command.
  // Only the asset protocol is checked, since this test installs no file access scope.
  EXPECT_TRUE(app.shell().access_scopes().asset_protocol().is_allowed(dir.path("assets/doc-novel/boards/board-b/p.png")));
}

TEST(AssetCommands, ReportsTheAssetsFolderAndTheLocatingFailure) {
  TempDir dir;
  testing_support::TestApp app;
  // "Novel.md" was never written: locating the assets folder needs only the document's path, not
  // the file.
  auto reply = app.call("resolve_assets_dir", {{"handle", path_handle(dir.path("Novel.md"))}});
  ASSERT_EQ(error_text(reply), "");
  EXPECT_EQ(reply.value.get<std::string>(), dir.path("assets").string());
  // The root path has no parent folder that could hold the assets, so the command fails before it
  // writes anything.
  auto rootless = app.call("write_asset_file",
                           {{"handle", path_handle("/")}, {"filename", "x.png"}, {"data", json::array()}});
  EXPECT_EQ(error_text(rootless), "Cannot determine parent directory");
}

}  // namespace
}  // namespace tessmarch::asset_access

// The unused-media preview and clean-up over two boards, a sibling document, a
// session, a side file and a board's cached web images; the trash is the one of
// the test's own XDG_DATA_HOME.
#include "asset_cleanup/cleanup.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "asset_cleanup/references.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::asset_cleanup {
namespace {

namespace fsys = std::filesystem;
using testing_support::TempDir;

// One scanned text and one file name; `file` is in lower case because the text is folded by
// reference_key before it is scanned, and `referenced` says whether the name must then be in the
// set.
struct TokenCase {
  const char* name;
  const char* text;
  const char* file;
  bool referenced;
};

// 300 bytes, well past the 255 the collector reaches back, so the full name can't be found again.
const std::string kLongName(300, 'x');
// Two bytes a letter make 260 bytes in all, so a 255-byte reach starts at byte 5, in the middle of
// the third letter.
const std::string kUmlauts = [] {
  std::string s;
  for (int i = 0; i < 130; ++i) s += "\xC3\xBC";  // 260 bytes of "ü"
  return s;
}();

TEST(FileNameTokens, FindNamesTheWayAWriterWritesThem) {
  // In running text nobody can tell where a name with blanks begins, so the tails after a blank,
  // slash, underscore or line break count as names too: "Cover Art.png" also protects "art.png".
  // That errs towards keeping a file. The extension has to end where the name ends, so
  // "cover.pngx" does not protect "cover.png", while "scan.tiff" must not stop at "tif".
  const TokenCase cases[] = {
      {"EmbedWithBlank", "see ![[Cover Art.png]]", "cover art.png", true},
      {"TailAfterBlank", "see ![[Cover Art.png]]", "art.png", true},
      {"PathSegment", "images/hero_01.jpeg", "hero_01.jpeg", true},
      {"TailAfterUnderscore", "images/hero_01.jpeg", "01.jpeg", true},
      {"UpperCaseProtects", "Cover.PNG", "cover.png", true},
      {"LongerExtensionDoesNot", "cover.pngx", "cover.png", false},
      {"TiffAfterTif", "scan.tiff here", "scan.tiff", true},
      {"LineBreakStartsAName", "first\nsecond.mp3", "second.mp3", true},
      {"NoExtension", "just words. more", "words.", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh set for each row, since the collector adds to what it is given and names of an
    // earlier row would hide a miss.
    std::unordered_set<std::string> names;
    collect_file_name_tokens(reference_key(c.text), names);
    EXPECT_EQ(names.count(c.file) != 0, c.referenced);
  }
}

TEST(FileNameTokens, ReachBackAtMost255BytesAndStartOnACharacter) {
  std::unordered_set<std::string> names;
  // The 255 bytes count the part before the extension: the longest token is 255 times x plus
  // ".png", 259 bytes in all.
  collect_file_name_tokens(reference_key(kLongName + ".png"), names);
  EXPECT_TRUE(names.count(std::string(255, 'x') + ".png"));
  EXPECT_FALSE(names.count(kLongName + ".png"));

  std::unordered_set<std::string> multibyte;
  collect_file_name_tokens(reference_key(kUmlauts + ".png"), multibyte);
  // 255 bytes back would cut a two-byte letter: the token starts one byte later.
  std::string expected;
  // 127 letters are 254 bytes, one fewer than the reach, because the half letter at its start is
  // dropped.
  for (int i = 0; i < 127; ++i) expected += "\xC3\xBC";
  EXPECT_TRUE(multibyte.count(expected + ".png"));
}

TEST(ReferenceKeys, NormaliseCaseSlashesAndComposition) {
  // An "e" followed by the combining accent U+0301 becomes the single letter U+00E9, so a name
  // stored in decomposed form matches one typed in composed form.
  EXPECT_EQ(reference_key("A\\B\\Cafe\xCC\x81.PNG"), "a/b/caf\xC3\xA9.png");
  // Empty and "." segments vanish and "b/.." cancels out. A path that climbs above its start has
  // no normal form and gives nullopt instead of a shortened path.
  EXPECT_EQ(normalize_reference_path("a//./b/../c.png"), "a/c.png");
  EXPECT_EQ(normalize_reference_path("../c.png"), std::nullopt);
  EXPECT_FALSE(is_cleanable_asset("notes.txt"));
  EXPECT_TRUE(is_cleanable_asset("photo.PNG"));
  // A leading dot starts a hidden file's name and not an extension, so ".png" is no image.
  EXPECT_FALSE(is_cleanable_asset(".png"));
}

// Two boards in which each kept image is named by a different source, so a source that is no
// longer read shows up as an extra file in the preview. What remains is unused.png with 2 bytes
// and foreign.png with 3.
class Cleanup : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("Novel.md", "# A\n");
    // Differs from Novel.md in case alone, so the two are separate files only on a case-sensitive
    // file system. Its text has to protect sibling.png.
    dir_.write("NOVEL.md", "a sibling shows sibling.png");
    // Naming foreign.png here does not protect it: the tests expect that file among the unused
    // ones.
    dir_.write("Other.md", "another document names foreign.png");
    dir_.write("x.session.json", R"({"windows": [{"note": "session.png"}]})");
    // This does not parse as JSON, yet side.png has to stay protected, so a broken side file must
    // not lead to the loss of its images.
    dir_.write("Novel.storymap.json", "{not json but side.png is named}");
    const std::string a = "assets/doc-novel/boards/board-a/", b = "assets/doc-novel/boards/board-b/";
    dir_.write(a + "used-card.png", "1");
    dir_.write(a + "unused.png", "22");
    dir_.write(a + "notes.txt", "n");
    dir_.write(a + "sub/Cover.PNG", "c");
    dir_.write(b + "sibling.png", "s");
    dir_.write(b + "session.png", "s");
    dir_.write(b + "side.png", "s");
    dir_.write(b + "foreign.png", "333");
    // Neither this cached web image, which the manifest below names, nor the manifest itself may
    // turn up in the preview.
    dir_.write(b + "remote-images/remote-0011223344556677.png", "r");
    dir_.write(b + "remote-images/manifest.json",
               R"({"https://x.org/p.png": {"sourceUrl": "https://x.org/p.png",
                  "assetPath": "doc-novel/boards/board-b/remote-images/remote-0011223344556677.png",
                  "filename": "remote-0011223344556677.png", "contentType": "image/png", "fetchedAtMs": 1}})");
  }
  // The board names hold both "A" and "a", and unused.png must still be listed once. The default
  // text writes cover.png in lower case for the file sub/Cover.PNG, so the match has to ignore
  // case and folder.
  CleanupRequest request(std::vector<std::string> texts = {"see ![[cover.png]]"}) {
    return {document_io::DocumentHandle::from_path(dir_.path("Novel.md").string()),
            {"A", "B", "a"},
            {"doc-novel/boards/board-a/used-card.png"},
            std::move(texts)};
  }
  TempDir dir_;
};

TEST_F(Cleanup, PreviewListsOnlyWhatNothingRefersTo) {
  auto report = preview_unused(request(), Scope::kAllBoards);
  ASSERT_TRUE(report) << report.error().message;
  // A fatal check, because the lines below index into the list; they also rely on board-a coming
  // before board-b.
  ASSERT_EQ(report->files.size(), 2u);
  EXPECT_EQ(report->files[0].relative_path, "doc-novel/boards/board-a/unused.png");
  EXPECT_EQ(report->files[1].relative_path, "doc-novel/boards/board-b/foreign.png");
  EXPECT_EQ(report->total_bytes, 5u);
  EXPECT_EQ(report->assets_dir, dir_.path("assets").string());

  // Each board holds one unused file, so the narrower scope has to halve the result.
  auto active = preview_unused(request(), Scope::kActiveBoard);
  ASSERT_TRUE(active);
  ASSERT_EQ(active->files.size(), 1u);
}

TEST_F(Cleanup, DeleteMovesTheFilesToTheTrash) {
  // Checked before the deletion, so that without a data folder of its own the test stops before a
  // file reaches the user's real trash.
  const char* data_home = std::getenv("XDG_DATA_HOME");
  ASSERT_NE(data_home, nullptr) << "the tests have a data folder of their own";
  auto done = delete_unused(request(), {"doc-novel/boards/board-a/unused.png", "doc-novel/boards/board-b/foreign.png"});
  ASSERT_TRUE(done) << done.error().message;
  EXPECT_EQ(done->deleted_files.size(), 2u);
  EXPECT_EQ(done->total_bytes, 5u);
  EXPECT_FALSE(fsys::exists(dir_.path("assets/doc-novel/boards/board-a/unused.png")));
  const fsys::path trash = fsys::path(data_home) / "Trash";
  bool found_file = false, found_info = false;
  // Compared by the start of the name, since a trash may add a suffix when the name is already
  // taken. The file under "files" and its record under "info" belong together: without the record
  // the file can't be restored to its place.
  for (const auto& e : fsys::directory_iterator(trash / "files"))
    if (e.path().filename().string().starts_with("foreign")) found_file = true;
  for (const auto& e : fsys::directory_iterator(trash / "info"))
    if (e.path().filename().string().starts_with("foreign") && e.path().extension() == ".trashinfo") found_info = true;
  EXPECT_TRUE(found_file);
  EXPECT_TRUE(found_info);
}

TEST_F(Cleanup, EveryPathIsCheckedBeforeAnythingGoes) {
  const std::string unused = "doc-novel/boards/board-a/unused.png";
  struct Refusal {
    const char* path;
    std::string error;
  };
  // From the outermost rule inwards: outside the assets, another document's folder, a board the
  // request does not name, a kind of file that is not cleaned, and last a file still in use.
  const Refusal refusals[] = {
      {"../x.png", "Asset path must stay within the assets directory"},
      {"/x.png", "Asset path must stay within the assets directory"},
      {"doc-other/boards/board-a/x.png", "Asset path must stay within the active document board assets"},
      {"doc-novel/boards/board-z/x.png", "Asset path does not belong to a board in the active document"},
      {"doc-novel/boards/board-a/notes.txt", "Only image, PDF and audio assets can be cleaned"},
      {"doc-novel/boards/board-a/used-card.png",
       "asset-referenced: doc-novel/boards/board-a/used-card.png is referenced by the project"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.path);
    // The deletable file comes first on purpose: a version that deleted while it checked would
    // have removed it before reaching the refused path. As it survives, one set of files serves
    // all the rounds.
    auto done = delete_unused(request(), {unused, r.path});
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().message, r.error);
    EXPECT_TRUE(fsys::exists(dir_.path("assets/" + unused)));
  }
  // Named again since the preview: nothing goes.
  auto again = delete_unused(request({"now it shows unused.png"}), {unused});
  ASSERT_FALSE(again);
  EXPECT_TRUE(again.error().message.starts_with("asset-referenced"));
}

TEST_F(Cleanup, AFileTheTrashRefusesStaysAndNamesTheFailure) {
  const auto full = dir_.path("assets/doc-novel/boards/board-a/unused.png");
  // The third argument takes the place of the move to the trash, so the failure comes without
  // touching a real one. The error must carry the full path as well as the trash's own text.
  auto done = delete_unused(request(), {"doc-novel/boards/board-a/unused.png"},
                            [](const fsys::path&) -> Result<void> { return Error("Unable to find or create trash"); });
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().message, "Failed to delete asset " + full.string() + ": Unable to find or create trash");
  EXPECT_TRUE(fsys::exists(full));
}

TEST_F(Cleanup, ANeededCloudPlaceholderStopsThePreview) {
  // iCloud leaves a hidden ".name.icloud" file in place of one that is not downloaded. What this
  // session refers to can't be read, so the preview has to fail instead of listing files the
  // session may need.
  dir_.write(".y.session.json.icloud", "");
  auto report = preview_unused(request(), Scope::kAllBoards);
  ASSERT_FALSE(report);
  EXPECT_EQ(report.error().message, "A project file is not downloaded yet: .y.session.json.icloud");
}

}  // namespace
}  // namespace tessmarch::asset_cleanup

// Containment under a root: traversal, "..", links inside and out, dangling links,
// and the write that never follows a link at the final component.
#include "asset_access/containment.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "asset_access/assets_location.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::asset_access {
namespace {

namespace fs = std::filesystem;
// What a link without a target is refused with. The words after the colon are the system's text
// for ENOENT, so a refusal for another reason would not match.
constexpr char kDangling[] = "Failed to resolve asset path: No such file or directory";

// Each row names a candidate under one temporary tree, and the root is that tree's assets folder.
struct ContainmentCase {
  const char* name;
  const char* candidate;       // relative to the temporary tree
  const char* expected_error;  // "" when the path is accepted
};

// The "." and ".." rows are refused by their spelling: assets/doc-a/../doc-a/x.png would lead to
// an existing file inside the root and is still turned down. The prefix row shows that names are
// compared by whole components, since assets-old begins with the letters of assets.
constexpr ContainmentCase kCases[] = {
    {"FileInsideRoot", "assets/doc-a/x.png", ""},
    {"RootItself", "assets", ""},
    {"FoldersNotCreatedYet", "assets/doc-new/boards/b/new.png", ""},
    {"SiblingSharingThePrefix", "assets-old/a.png", kEscapesAssetsDir},
    {"LinkInsidePointingOutside", "assets/link-out/secret.txt", kEscapesAssetsDir},
    {"FileLinkPointingOutside", "assets/doc-a/pic.png", kEscapesAssetsDir},
    {"LinkInsidePointingInside", "assets/link-in/x.png", ""},
    {"DanglingLinkIsRefused", "assets/dangling", kDangling},
    {"DanglingLinkOutsideIsRefused", "assets/dangling-out", kDangling},
    {"DotDotThroughMissingFolders", "assets/missing/../../outside/x.png", kMustStayWithinAssetsDir},
    {"DotDotInsideTheRoot", "assets/doc-a/../doc-a/x.png", kMustStayWithinAssetsDir},
    {"DotComponent", "assets/./doc-a/x.png", kMustStayWithinAssetsDir},
};

class VerifyContainment : public ::testing::TestWithParam<ContainmentCase> {
 protected:
  // The files come before the links, because a symlink can be created only in a folder that
  // exists, and these go into assets and assets/doc-a.
  void SetUp() override {
    tree_.write("assets/doc-a/x.png", "x");
    tree_.write("assets-old/a.png", "a");
    tree_.write("outside/secret.txt", "secret");
    fs::create_directory_symlink(tree_.path("outside"), tree_.path("assets/link-out"));
    fs::create_directory_symlink(tree_.path("assets/doc-a"), tree_.path("assets/link-in"));
    fs::create_symlink(tree_.path("outside/secret.txt"), tree_.path("assets/doc-a/pic.png"));
    // Nothing creates assets/missing, so this link dangles although its target would lie inside
    // the root. The next one dangles towards the outside, and both are expected to give the same
    // refusal.
    fs::create_symlink(tree_.path("assets/missing"), tree_.path("assets/dangling"));
    fs::create_symlink(tree_.path("outside/new.txt"), tree_.path("assets/dangling-out"));
  }
  testing_support::TempDir tree_;
};

TEST_P(VerifyContainment, GivesTheExpectedVerdict) {
  const auto& c = GetParam();
  // The path operator joins without normalising, so the "." and ".." parts of a candidate arrive
  // as written in the table.
  auto verdict = verify_containment(tree_.path("assets"), tree_.root() / c.candidate);
  EXPECT_EQ(verdict ? "" : verdict.error().message, c.expected_error);
}

INSTANTIATE_TEST_SUITE_P(Cases, VerifyContainment, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The tree stays empty, so the root itself is absent, and the message must name the assets
// directory rather than the candidate.
TEST(VerifyContainmentRoot, MissingRootIsUnavailable) {
  testing_support::TempDir tree;
  auto verdict = verify_containment(tree.path("assets"), tree.path("assets/x.png"));
  ASSERT_FALSE(verdict);
  EXPECT_EQ(verdict.error().message, "Assets directory is unavailable: No such file or directory");
}

// The root is spelled through the link docs and the candidate through its target real. The two
// agree only once the root's links are resolved; comparing the given spellings would refuse the
// file.
TEST(VerifyContainmentRoot, RootReachedThroughALinkIsResolvedFirst) {
  testing_support::TempDir tree;
  tree.write("real/assets/x.png", "x");
  fs::create_directory_symlink(tree.path("real"), tree.path("docs"));
  EXPECT_TRUE(verify_containment(tree.path("docs/assets"), tree.path("real/assets/x.png")));
}

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Alias and target both lie inside the root, so containment gives no reason to refuse. What counts
// is where the bytes land: real.png keeps its content and alias.png becomes a regular file.
TEST(WriteContainedFile, ReplacesALinkInsideTheRootInsteadOfWritingThroughIt) {
  testing_support::TempDir tree;
  tree.write("assets/doc-a/real.png", "original");
  fs::create_symlink(tree.path("assets/doc-a/real.png"), tree.path("assets/doc-a/alias.png"));

  ASSERT_TRUE(write_contained_file(tree.path("assets"), tree.path("assets/doc-a/alias.png"), bytes("new")));
  EXPECT_EQ(tree.read("assets/doc-a/real.png"), "original");
  EXPECT_FALSE(fs::is_symlink(tree.path("assets/doc-a/alias.png")));
  EXPECT_EQ(tree.read("assets/doc-a/alias.png"), "new");
}

// Two links lead outside, one to an existing file and one to a name not yet there. Following the
// second would create outside/new.txt, so its absence is checked along with the unchanged secret.
TEST(WriteContainedFile, RefusesAnEscapeAndWritesNothing) {
  testing_support::TempDir tree;
  tree.write("assets/doc-a/x.png", "x");
  tree.write("outside/secret.txt", "secret");
  fs::create_symlink(tree.path("outside/secret.txt"), tree.path("assets/doc-a/pic.png"));
  fs::create_symlink(tree.path("outside/new.txt"), tree.path("assets/doc-a/dangling.png"));

  auto through = write_contained_file(tree.path("assets"), tree.path("assets/doc-a/pic.png"), bytes("evil"));
  EXPECT_EQ(through.error().message, kEscapesAssetsDir);
  auto dangling = write_contained_file(tree.path("assets"), tree.path("assets/doc-a/dangling.png"), bytes("evil"));
  EXPECT_EQ(dangling.error().message, kDangling);
  EXPECT_EQ(tree.read("outside/secret.txt"), "secret");
  EXPECT_FALSE(fs::exists(tree.path("outside/new.txt")));
}

TEST(ReadyFromMetadata, RevisionIsSizeAndMilliseconds) {
  testing_support::TempDir tree;
  auto file = tree.write("a.png", std::string(1234, 'x'));
  // The first entry sets the access time and the second the modification time. 1704067200 s and
  // 500,000,000 ns make 1704067200500 ms, which follows the size 1234 in the revision.
  struct timespec times[2] = {{1704067200, 500'000'000}, {1704067200, 500'000'000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  auto ready = ready_from_metadata(file, false);
  EXPECT_EQ(ready.revision, "1234-1704067200500");
  EXPECT_EQ(ready.mtime_ms, 1704067200500u);
}

}  // namespace
}  // namespace tessmarch::asset_access

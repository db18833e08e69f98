/*
 * Checks how an export folder is chosen and which relative paths may be written below it, without
 * writing any export. Two tables drive parameterised tests over small temporary trees, and a row's
 * empty expectation selects the refused branch for folders but the accepted branch for paths. The
 * last test runs a whole list of paths through the same rules to learn which files already exist.
 * Expected paths are built from canonical roots, since the folder answers are canonical.
 */
#include "story_export/export_paths.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.hpp"

namespace tessmarch::story_export {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// One text covers a missing folder, a plain file, an empty text and a relative path.
constexpr char kUnavailable[] = "Export folder is unavailable. Choose the folder again.";

// A project folder with a Ren'Py `game` folder, a plain folder, a file and a link.
class ExportTree : public testing::Test {
 protected:
  ExportTree() {
    dir_.write("project/game/script.rpy", "label start:\n");
    dir_.write("plain/readme.txt", "");
    dir_.write("file.txt", "");
    fs::create_directory_symlink(dir_.path("project"), dir_.path("project-link"));
    // The temporary folder may itself be reached through a link, so expected answers start from
    // its resolved form.
    root_ = fs::canonical(dir_.root());
  }
  TempDir dir_;
  fs::path root_;
};

struct DirectoryCase {
  const char* name;
  const char* directory;  // below the temporary folder; "" for the empty text, "=" prefix for as written
  bool renpy;
  const char* answer;     // below the canonical temporary folder, or "" when refused
};

// The two `project` rows differ only in the flag, which alone decides whether `game` is appended.
// `project-link` takes two steps: the link resolves to `project`, then its `game` folder is
// chosen. `plain` has no `game` folder and so stays as it is.
const DirectoryCase kDirectoryCases[] = {
    {"RenpyProjectGivesItsGameFolder", "project", true, "project/game"},
    {"RenpyGameFolderItself", "project/game", true, "project/game"},
    {"RenpyGameFolderWithTrailingSlash", "project/game/", true, "project/game"},
    {"RenpyFolderWithoutGame", "plain", true, "plain"},
    {"ProjectWithoutRenpyStays", "project", false, "project"},
    {"LinkIsResolved", "project-link", true, "project/game"},
    {"Missing", "missing", false, ""},
    {"AFileIsNoFolder", "file.txt", false, ""},
    {"Empty", "=", false, ""},
    {"Relative", "=relative/folder", false, ""},
};

class ExportDirectory : public ExportTree, public testing::WithParamInterface<DirectoryCase> {};

TEST_P(ExportDirectory, ChoosesTheCanonicalFolder) {
  const auto& c = GetParam();
  std::string directory = c.directory;
  // `=relative/folder` becomes `relative/folder`, while `project/game/` is joined to the temporary
  // root with its trailing slash kept. The unresolved root is used on purpose, as the answer is
  // compared with the canonical one.
  directory = directory.starts_with("=") ? directory.substr(1) : dir_.root().string() + "/" + directory;
  auto folder = export_directory(directory, c.renpy);
  if (std::string(c.answer).empty()) {
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().message, kUnavailable);
  } else {
    ASSERT_TRUE(folder) << folder.error().message;
    EXPECT_EQ(*folder, root_ / c.answer);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportDirectory, testing::ValuesIn(kDirectoryCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The texts are `std::string` because one row holds a NUL byte, at which a C string would end.
struct PathCase {
  const char* name;
  std::string relative;
  std::string error;  // "" when accepted
};

// The rows refused as invalid depend on the text alone: `a/../b.rpy` is refused although it would
// resolve to a place inside the folder. The later rows depend on what the fixture put on disk. In
// the NUL row the lengths are explicit: 7 for the path, and 21 for the message prefix plus 7,
// giving 28.
const PathCase kPathCases[] = {
    {"PlainFile", "script.rpy", ""},
    {"NewFoldersBelow", "images/bg/new.png", ""},
    {"ExistingFileIsReplaceable", "game/script.rpy", ""},
    {"LinkInsideTheFolder", "inner-link/script.rpy", ""},
    {"DotDot", "a/../b.rpy", "Invalid export path: a/../b.rpy"},
    {"RelativeEscape", "relative/../escape.rpy", "Invalid export path: relative/../escape.rpy"},
    {"Dot", "./b.rpy", "Invalid export path: ./b.rpy"},
    {"Absolute", "/abs.rpy", "Invalid export path: /abs.rpy"},
    {"DoubledSlash", "a//b.rpy", "Invalid export path: a//b.rpy"},
    {"TrailingSlash", "a/b/", "Invalid export path: a/b/"},
    {"DriveLetter", "C:x.rpy", "Invalid export path: C:x.rpy"},
    {"Backslash", "a\\b.rpy", "Invalid export path: a\\b.rpy"},
    {"Empty", "", "Invalid export path: "},
    {"Nul", std::string("a\0b.rpy", 7), std::string("Invalid export path: a\0b.rpy", 28)},
    {"LinkOutOfTheFolder", "out-link/secret.txt", "Asset path escapes the assets directory"},
    {"BrokenLinkAsSegment", "broken/x.rpy", "Broken export symlink: broken/x.rpy"},
    {"BrokenLinkAsTarget", "broken", "Broken export symlink: broken"},
    {"DirectoryInTheWay", "game", "An export file is blocked by a directory: game"},
    {"PipeInTheWay", "pipe", "An export file is blocked by a directory: pipe"},
};

class ExportPath : public testing::TestWithParam<PathCase> {
 protected:
  ExportPath() {
    dir_.write("export/game/script.rpy", "");
    dir_.write("outside/secret.txt", "secret");
    fs::create_directory_symlink(dir_.path("outside"), dir_.path("export/out-link"));
    fs::create_directory_symlink(dir_.path("export/game"), dir_.path("export/inner-link"));
    // A link may be created without its target, and `missing` is never made, so `broken` stays
    // dangling.
    fs::create_symlink(dir_.path("export/missing"), dir_.path("export/broken"));
    ::mkfifo(dir_.path("export/pipe").c_str(), 0600);
    folder_ = fs::canonical(dir_.path("export"));
  }
  TempDir dir_;
  fs::path folder_;
};

TEST_P(ExportPath, AppliesTheRelativePathRules) {
  const auto& c = GetParam();
  auto target = export_path(folder_, c.relative);
  if (c.error.empty()) {
    ASSERT_TRUE(target) << target.error().message;
    // An accepted path comes back as joined, with inner links unresolved: `inner-link/script.rpy`
    // stays so and does not become `game/script.rpy`.
    EXPECT_EQ(*target, folder_ / c.relative);
  } else {
    ASSERT_FALSE(target);
    EXPECT_EQ(target.error().message, c.error);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportPath, testing::ValuesIn(kPathCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ExportTree, ExistingFilesAreAnsweredInTheGivenOrder) {
  auto folder = root_ / "project";
  // One blocked entry fails the whole call, even though `game/script.rpy` exists and comes first.
  auto existing = existing_export_files(folder, {"game/script.rpy", "game/missing.rpy", "game"});
  ASSERT_FALSE(existing) << "a folder in the way is refused like everywhere else";
  existing = existing_export_files(folder, {"game/missing.rpy", "game/script.rpy"});
  ASSERT_TRUE(existing) << existing.error().message;
  EXPECT_EQ(*existing, std::vector<std::string>{"game/script.rpy"});
  // No paths is a valid question with an empty answer, not an error.
  existing = existing_export_files(folder, {});
  ASSERT_TRUE(existing);
  EXPECT_TRUE(existing->empty());
}

}  // namespace
}  // namespace tessmarch::story_export

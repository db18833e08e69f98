// Which paths the file facility reaches, and its whole-file text access.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/facilities/text_files.hpp"
#include "platform/files/fault_injecting_file_system.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::facilities {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// One request to resolve a path. With a base the path is taken relative to that folder; without
// one it must be absolute and granted.
struct PathCase {
  const char* name;
  const char* path;  // "@" stands for the temporary root
  const char* base;  // nullptr: none
  const char* resolved;  // relative to the root, or "" when refused
};

// The fixture grants one exact file and one folder tree. An exact grant does not reach siblings,
// while a tree grant also covers files not yet written. Climbing with ".." and following a link
// are judged by where they end, not by how the path begins.
constexpr PathCase kPaths[] = {
    {"GrantedFile", "@/docs/a.md", nullptr, "docs/a.md"},
    {"FileInGrantedFolder", "@/assets/img/x.png", nullptr, "assets/img/x.png"},
    {"NotYetWrittenInGrantedFolder", "@/assets/new.png", nullptr, "assets/new.png"},
    {"SiblingOfGrantedFile", "@/docs/b.md", nullptr, ""},
    {"ClimbingOutOfGrantedFolder", "@/assets/../docs/b.md", nullptr, ""},
    {"LinkInGrantedFolderLeadingOut", "@/assets/out/secret.txt", nullptr, ""},
    {"Relative", "docs/a.md", nullptr, ""},
    {"Empty", "", nullptr, ""},
    {"AppConfigFile", "recent-file.json", "appConfig", "config/recent-file.json"},
    {"AppConfigClimbingOut", "../docs/a.md", "appConfig", ""},
    {"AppConfigAbsolute", "@/docs/a.md", "appConfig", ""},
};

class FacilityPaths : public testing::TestWithParam<PathCase> {
 protected:
  FacilityPaths() {
    dir_.write("docs/a.md", "a");
    dir_.write("docs/b.md", "b");
    dir_.write("assets/img/x.png", "x");
    dir_.write("outside/secret.txt", "s");
    // The link lies inside the granted tree but points outside it. Its parent folder must already
    // exist, which the write of assets/img/x.png has seen to.
    fs::create_directory_symlink(dir_.path("outside"), dir_.path("assets/out"));
    (void)scope_.allow_exact(dir_.path("docs/a.md"));
    (void)scope_.allow_tree(dir_.path("assets"));
  }
  TempDir dir_;
  shell::AccessScope scope_;
};

TEST_P(FacilityPaths, ReachOnlyGrantedPlaces) {
  const auto& c = GetParam();
  std::string path = c.path;
  // Only the "@" is dropped, so "@/docs/a.md" keeps its slash and becomes the root followed by
  // "/docs/a.md".
  if (path.starts_with("@")) path = dir_.root().string() + path.substr(1);
  std::optional<std::string> base;
  if (c.base) base = c.base;
  // The config folder is never created by the fixture, so the accepted appConfig row also shows
  // that resolving does not need the file to exist.
  auto resolved = resolve_facility_path(path, base, &scope_, dir_.path("config"));
  if (std::string(c.resolved).empty()) {
    ASSERT_FALSE(resolved);
    // The message repeats the path as it was asked for, not its resolved form, so "../docs/a.md"
    // appears with its dots.
    EXPECT_EQ(resolved.error().message, "forbidden path: " + path);
  } else {
    ASSERT_TRUE(resolved) << resolved.error().message;
    EXPECT_EQ(resolved->path, dir_.path(c.resolved));
  }
}
INSTANTIATE_TEST_SUITE_P(Cases, FacilityPaths, testing::ValuesIn(kPaths),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(FacilityPathsWithoutScope, RefuseEveryAbsolutePathAndUnknownBases) {
  TempDir dir;
  // A null scope grants nothing, so even an existing absolute folder is refused.
  EXPECT_FALSE(resolve_facility_path(dir.root().string(), std::nullopt, nullptr, dir.root()));
  EXPECT_EQ(resolve_facility_path("a", std::string("home"), nullptr, dir.root()).error().message,
            "unknown base folder: home");
}

TEST(TextFiles, WriteMakesTheAppFolderAndReplacesWholeFiles) {
  TempDir dir;
  // Neither config nor config/sub exists yet, so the first write has to make both.
  FacilityPath recent{dir.path("config/sub/recent-file.json"), true};
  ASSERT_TRUE(write_text_file(recent, "{\"handles\":[\"\xC3\xA4\"]}"));
  // The second text is shorter than the first; writing over the old bytes in place would leave a
  // tail behind "{}".
  ASSERT_TRUE(write_text_file(recent, "{}"));
  EXPECT_EQ(read_text_file(recent).value(), "{}");
  // Only the file itself is left: the temporary sibling was renamed onto it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path("config/sub")), fs::directory_iterator()), 1);
}

TEST(TextFiles, ReadRefusesMissingAndNonUtf8Files) {
  TempDir dir;
  // A missing file is an error, not an empty text, so callers can tell the two apart.
  EXPECT_FALSE(read_text_file({dir.path("absent.md"), false}));
  // FF can never occur in UTF-8, so the first byte already rules the file out.
  auto binary = dir.write("b.bin", "\xFF\xFE");
  EXPECT_EQ(read_text_file({binary, false}).error().message, binary.string() + " is not UTF-8 text");
}

TEST(TextFiles, FailedWriteKeepsTheOldTextAndLeavesNoTemporary) {
  TempDir dir;
  auto file = dir.write("docs/a.md", "old");
  files::FaultInjectingFileSystem faulty(files::real_file_system());
  // The failing step is the sync of the new text. The old text can survive it only because the
  // rename onto the target comes after the sync.
  faulty.fail(files::FileOp::kSync, EIO);
  EXPECT_FALSE(write_text_file({file, false}, "new", faulty));
  EXPECT_EQ(dir.read("docs/a.md"), "old");
  // The one entry is a.md itself, so the failed write has also removed its temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path("docs")), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace tessmarch::facilities

// prepare_asset and the project-access commands through the command bridge.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.hpp"
#include "support/test_app.hpp"

namespace tessmarch::app {
namespace {

namespace fsys = std::filesystem;
using nlohmann::json;
using testing_support::error_text;

json path_handle(const std::string& path) { return {{"kind", "path"}, {"path", path}}; }

// Works out the expected revision from the file itself, apart from the code under test.
// Nanoseconds are cut to whole milliseconds, so 2 s and 1,999,999 ns give 2001. The zeroed struct
// makes a failed stat yield "0-0".
std::string revision_of(const fsys::path& path) {
  struct ::stat st {};
  ::stat(path.c_str(), &st);
  auto ms = static_cast<long long>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000;
  return std::to_string(st.st_size) + "-" + std::to_string(ms);
}

struct PrepareCase {
  const char* name;
  const char* reference;
  const char* board;
  const char* status;
  const char* detail;  // ready: the file under the tree; failed: the message
};

// Novel.md and the board Act One select the folders doc-novel and board-act-one. The link inside
// the folder is answered with its own name, alias.png, not with its target's. A folder counts as
// missing just like an absent file, whereas a reference that breaks the rules is a failure with a
// message.
constexpr PrepareCase kCases[] = {
    {"DocumentRelative", "./maps/city.png", "Act One", "ready", "with/assets/doc-novel/maps/city.png"},
    {"BoardRelative", "city.png", "Act One", "ready", "with/assets/doc-novel/boards/board-act-one/city.png"},
    {"BackslashesAreSlashes", ".\\maps\\city.png", "Act One", "ready", "with/assets/doc-novel/maps/city.png"},
    {"LinkInsideTheFolder", "./maps/alias.png", "Act One", "ready", "with/assets/doc-novel/maps/alias.png"},
    {"Folder", "./maps", "Act One", "missing", ""},
    {"AbsentFile", "./maps/none.png", "Act One", "missing", ""},
    {"ParentReference", "../x.png", "Act One", "failed", "Asset path must stay within the assets directory"},
    {"UrlReference", "https://example.org/x.png", "Act One", "failed", "URL asset references are not allowed"},
    {"LinkOutOfTheFolder", "./out/secret.png", "Act One", "failed", "Asset path escapes the assets directory"},
};

// The tree is built in the constructor, after the members below are made, so each test starts with
// its own files and an application without earlier grants.
class PrepareAsset : public ::testing::TestWithParam<PrepareCase> {
 protected:
  PrepareAsset() {
    dir_.write("with/Novel.md", "# Novel");
    dir_.write("with/assets/doc-novel/maps/city.png", "city-bytes");
    dir_.write("with/assets/doc-novel/boards/board-act-one/city.png", "board-city");
    dir_.write("secret/secret.png", "secret");
    fsys::create_symlink(dir_.path("with/assets/doc-novel/maps/city.png"),
                         dir_.path("with/assets/doc-novel/maps/alias.png"));
    fsys::create_directory_symlink(dir_.path("secret"), dir_.path("with/assets/doc-novel/out"));
  }
  // A refused reference is still a successful command whose value carries the status "failed",
  // hence the check of reply.ok for every call. It is an EXPECT because gtest's ASSERT macros
  // cannot be used in a function that returns a value.
  json prepare(const std::string& document, const std::string& reference, const std::string& board) {
    auto reply = app_.call("prepare_asset",
                           {{"handle", path_handle(document)}, {"assetPath", reference}, {"boardName", board}});
    EXPECT_TRUE(reply.ok) << error_text(reply);
    return reply.value;
  }
  testing_support::TempDir dir_;
  testing_support::TestApp app_;
};

TEST_P(PrepareAsset, AnswersTheFilesState) {
  const auto& c = GetParam();
  auto answer = prepare(dir_.path("with/Novel.md").string(), c.reference, c.board);
  EXPECT_EQ(answer.value("status", ""), c.status);
  // The scope is looked at after the command has run, because preparing the asset is what adds the
  // grant.
  const auto& scope = app_.handle().shell().access_scopes().asset_protocol();
  if (std::string(c.status) == "ready") {
    const auto file = dir_.path(c.detail);
    // The whole object is compared, so a member too many or too few fails as well. The
    // milliseconds are the part of the revision behind its dash.
    EXPECT_EQ(answer, (json{{"status", "ready"},
                            {"absolutePath", file.string()},
                            {"size", fsys::file_size(file)},
                            {"mtimeMs", std::stoull(revision_of(file).substr(revision_of(file).find('-') + 1))},
                            {"revision", revision_of(file)},
                            {"downloadRequired", false}}));
    // Granted, so the media protocol may serve it next; its neighbours stay closed.
    EXPECT_TRUE(scope.is_allowed(file));
    EXPECT_FALSE(scope.is_allowed(file.parent_path() / "neighbour.png"));
  } else if (std::string(c.status) == "failed") {
    EXPECT_EQ(answer, (json{{"status", "failed"}, {"message", c.detail}}));
  } else {
    EXPECT_EQ(answer, (json{{"status", c.status}}));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrepareAsset, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// TEST_F borrows the fixture without a parameter, so GetParam() must not be called here. The
// folder bare has no assets directory: a well-formed reference is merely missing, but "../x.png"
// is refused all the same, which shows that the reference is judged before the disk.
TEST_F(PrepareAsset, WithoutAnAssetsFolderTheReferenceIsJudgedFirst) {
  dir_.write("bare/Story.md", "# Story");
  const auto document = dir_.path("bare/Story.md").string();
  EXPECT_EQ(prepare(document, "./maps/city.png", "B"), (json{{"status", "missing"}}));
  EXPECT_EQ(prepare(document, "../x.png", "B"),
            (json{{"status", "failed"}, {"message", "Asset path must stay within the assets directory"}}));
}

// The path "/" has no parent to hold an assets folder, so even the valid reference ./x.png ends in
// a failure.
TEST_F(PrepareAsset, ADocumentWithoutParentFails) {
  EXPECT_EQ(prepare("/", "./x.png", "B"),
            (json{{"status", "failed"}, {"message", "Cannot determine parent directory"}}));
}

// The path is absolute, so the URL has three slashes after "file:". The answer must name the plain
// path, not the URL.
TEST_F(PrepareAsset, AFileUrlHandleFindsTheSameFile) {
  auto answer = prepare("file://" + dir_.path("with/Novel.md").string(), "./maps/city.png", "Act One");
  EXPECT_EQ(answer.value("absolutePath", ""), dir_.path("with/assets/doc-novel/maps/city.png").string());
}

struct AccessCase {
  const char* command;
  nlohmann::ordered_json answer;  // compared with its member order
};

// Each command is called twice, once with a handle and once with an empty object, where the error
// must name the absent key. The two rows with nullptr expect a JSON null as their value.
TEST(ProjectAccess, AnswersTheDesktopConstantsAndNeedsAHandle) {
  testing_support::TestApp app;
  // nlohmann reads a list of pairs that each begin with a string as an object, which is why even a
  // single member needs double braces.
  const AccessCase cases[] = {
      {"find_project_grant", {{"status", "notRequired"}}},
      {"request_project_directory_access", {{"status", "granted"}, {"lastKnownPath", ""}, {"displayName", ""}}},
      {"retain_project_access", nullptr},
      {"release_project_access", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    auto reply = app.call(c.command, {{"handle", path_handle("/docs/Novel.md")}});
    ASSERT_TRUE(reply.ok) << error_text(reply);
    EXPECT_EQ(reply.value, c.answer);
    EXPECT_EQ(error_text(app.call(c.command, json::object())),
              std::string("command ") + c.command + " missing required key handle");
  }
}

// Each call leaves out one argument and keeps the other two, so the error can name just that key.
TEST(ProjectAccess, PrepareAssetNeedsEveryArgument) {
  testing_support::TestApp app;
  EXPECT_EQ(error_text(app.call("prepare_asset", {{"handle", path_handle("/d/N.md")}, {"boardName", "B"}})),
            "command prepare_asset missing required key assetPath");
  EXPECT_EQ(error_text(app.call("prepare_asset", {{"handle", path_handle("/d/N.md")}, {"assetPath", "a.png"}})),
            "command prepare_asset missing required key boardName");
}

}  // namespace
}  // namespace tessmarch::app

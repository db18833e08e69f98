/*
 * Drives read_story_map and write_story_map through the app's command table with JSON arguments,
 * as a caller of the commands would. Handles are turned into document paths, and the side file
 * beside the document is then read or written on a real temporary folder. The tests fix the exact
 * error texts, the order in which arguments are checked and the use of null for "no side file".
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/command_table.hpp"
#include "support/temp_dir.hpp"
#include "support/test_app.hpp"

namespace tessmarch {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::error_text;
using testing_support::TempDir;
using testing_support::TestApp;

const std::string kMap = R"({"formatVersion":2,"boards":[]})";
const std::string kNewMap = R"({"formatVersion":2,"boards":[{"id":"b1"}]})";

// nlohmann::json turns a braced list into an object only if every element is a pair that starts
// with a string, so the inner pairs must keep that shape.
json path_handle(const std::string& path) { return {{"kind", "path"}, {"path", path}}; }
// Carries a usable lastKnownPath on purpose: the commands must refuse the handle for its kind and
// not fall back on that path.
json bookmark_handle(const std::string& path) {
  return {{"kind", "bookmark"}, {"bookmarkData", "AAAA"}, {"displayName", "Story.md"}, {"lastKnownPath", path}};
}

class StoryMapCommands : public testing::Test {
 protected:
  TestApp app_;
  TempDir dir_;
  // The space in the name makes the file URL test depend on decoding %20.
  fs::path document_ = dir_.write("My Story.md", "# Board\n");
};

TEST_F(StoryMapCommands, BothRunAsynchronously) {
  for (const char* name : {"read_story_map", "write_story_map"}) {
    const auto* entry = app::command_table().find(name);
    // Stops the test for an unregistered command before the pointer is dereferenced.
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->kind, app::CommandKind::kAsync) << name;
  }
}

TEST_F(StoryMapCommands, FileUrlHandleStoresTheMapBesideTheDocumentItNames) {
  const std::string url = "file://" + dir_.root().string() + "/My%20Story.md";
  // The "expected" key is left out, and the write succeeds because no side file exists yet;
  // leaving it out thus counts as expecting none.
  auto written = app_.call("write_story_map", {{"handle", path_handle(url)}, {"content", kMap}, {"preserve", false}});
  ASSERT_TRUE(written.ok) << error_text(written);
  EXPECT_TRUE(written.value.is_null());
  EXPECT_EQ(dir_.read("My Story.md.tessmarch-map.json"), kMap);

  // Reads back through a plain path, which shows that both forms of handle lead to the same side
  // file.
  auto read = app_.call("read_story_map", {{"handle", path_handle(document_.string())}});
  ASSERT_TRUE(read.ok) << error_text(read);
  EXPECT_EQ(read.value, kMap);
}

TEST_F(StoryMapCommands, ReadWithoutASideFileAnswersNull) {
  auto read = app_.call("read_story_map", {{"handle", path_handle(document_.string())}});
  ASSERT_TRUE(read.ok) << error_text(read);
  // Null is a successful answer here, so callers must check `ok` to tell a missing map from a
  // failure.
  EXPECT_TRUE(read.value.is_null());
}

TEST_F(StoryMapCommands, ConflictIsReportedAndTheFileKept) {
  dir_.write("My Story.md.tessmarch-map.json", kMap);
  // An explicit null claims that no side file exists. One does, so the write conflicts, and asking
  // for preserve does not override that.
  auto written = app_.call("write_story_map", {{"handle", path_handle(document_.string())},
                                               {"expected", nullptr},
                                               {"content", kNewMap},
                                               {"preserve", true}});
  EXPECT_EQ(error_text(written), "Story Map changed on disk. Reload it before saving.");
  EXPECT_EQ(dir_.read("My Story.md.tessmarch-map.json"), kMap);
}

TEST_F(StoryMapCommands, BookmarkHandlesAreRefused) {
  auto read = app_.call("read_story_map", {{"handle", bookmark_handle(document_.string())}});
  EXPECT_EQ(error_text(read), "Story Map requires a desktop file path");
  auto written = app_.call(
      "write_story_map", {{"handle", bookmark_handle(document_.string())}, {"content", kMap}, {"preserve", false}});
  EXPECT_EQ(error_text(written), "Story Map requires a desktop file path");
}

TEST_F(StoryMapCommands, ContentIsValidatedBeforeTheHandleIsLookedAt) {
  // Both the content and the handle are unacceptable, so the message shows which check comes
  // first. Swapping the two checks would give the desktop path error instead.
  auto written = app_.call(
      "write_story_map", {{"handle", bookmark_handle(document_.string())}, {"content", "{}"}, {"preserve", false}});
  EXPECT_EQ(error_text(written), "missing field `formatVersion` at line 1 column 2");
}

TEST_F(StoryMapCommands, PreserveIsRequired) {
  // "expected" is missing too, but only "preserve" is reported: a caller has to say whether the
  // old map should be kept.
  auto written = app_.call("write_story_map", {{"handle", path_handle(document_.string())}, {"content", kMap}});
  EXPECT_EQ(error_text(written), "command write_story_map missing required key preserve");
}

TEST_F(StoryMapCommands, DeletedDocumentStopsWritesButNotReads) {
  dir_.write("My Story.md.tessmarch-map.json", kMap);
  fs::remove(document_);
  // The expected text matches the disk, so the missing document is the only reason for refusal.
  // Reading stays possible, which leaves the map of a deleted document within reach.
  auto written = app_.call("write_story_map", {{"handle", path_handle(document_.string())},
                                               {"expected", kMap},
                                               {"content", kNewMap},
                                               {"preserve", false}});
  EXPECT_EQ(error_text(written), "The Markdown document is no longer available");
  auto read = app_.call("read_story_map", {{"handle", path_handle(document_.string())}});
  ASSERT_TRUE(read.ok) << error_text(read);
  EXPECT_EQ(read.value, kMap);
}

TEST_F(StoryMapCommands, SideFilePathThatIsAFolderIsAnError) {
  // A folder at the side file's path must not be answered with null, as that would tell the caller
  // that there is no map and the name is free.
  fs::create_directory(dir_.path("My Story.md.tessmarch-map.json"));
  auto read = app_.call("read_story_map", {{"handle", path_handle(document_.string())}});
  EXPECT_FALSE(read.ok);
  EXPECT_EQ(error_text(read),
            "Story Map sidecar is not a regular file: " + dir_.path("My Story.md.tessmarch-map.json").string());
}

}  // namespace
}  // namespace tessmarch

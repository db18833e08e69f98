// The recent-documents pass at start-up: what each stored form grants and how the
// file is written back.
#include "document_io/recent_documents.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.hpp"
#include "support/test_app.hpp"

namespace tessmarch::document_io {
namespace {

namespace fs = std::filesystem;

// Checks how stored recent-documents text turns into a list of handles and what the start-up pass
// does with it. The table-driven part parses text alone and compares resolved paths. RestoreTest
// then runs the whole pass on a real file in a temporary folder: the list is read, each document
// is granted in the asset scope, and the file is rewritten in the current form. An empty result
// stops the rewrite, so the stored text survives.
struct RecordCase {
  const char* name;
  const char* text;
  std::vector<const char*> paths;  // resolved paths of the listed documents
};

// The cases fix an order of preference: handles, then handle, then the legacy path. The legacy
// path also serves when the current form does not parse, as with the kind "folder". Text that is
// not exactly one JSON object gives an empty list, even where a usable path stands in it, as with
// the trailing x or the repeated field.
const RecordCase kRecords[] = {
    {"CurrentForm", R"({"handle":{"kind":"path","path":"/a.md"},"handles":[{"kind":"path","path":"/a.md"},{"kind":"path","path":"/b.md"}]})",
     {"/a.md", "/b.md"}},
    {"HandlesWinOverHandle", R"({"handle":{"kind":"path","path":"/x.md"},"handles":[{"kind":"path","path":"/a.md"}]})",
     {"/a.md"}},
    {"OnlyHandle", R"({"handle":{"kind":"path","path":"/a.md"}})", {"/a.md"}},
    {"EmptyHandles", R"({"handles":[]})", {}},
    {"NullHandle", R"({"handle":null})", {}},
    {"LegacyPath", R"({"path":"/old.md"})", {"/old.md"}},
    {"LegacyBlankPath", R"({"path":"  "})", {}},
    {"BrokenCurrentFallsBackToLegacy", R"({"handles":[{"kind":"folder"}],"path":"/old.md"})", {"/old.md"}},
    {"BookmarkGivesItsLastKnownPath",
     R"({"handles":[{"kind":"bookmark","bookmarkData":"d","displayName":"n","lastKnownPath":"/bm.md"}]})", {"/bm.md"}},
    {"FileUrlDecoded", R"({"handles":[{"kind":"path","path":"file:///My%20Novel.md"}]})", {"/My Novel.md"}},
    {"NotJson", R"(recent)", {}},
    {"TrailingCharacters", R"({"path":"/old.md"} x)", {}},
    {"NotAnObject", R"(["/a.md"])", {}},
    {"DuplicateField", R"({"path":"/a.md","path":"/b.md"})", {}},
};

class RecentRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecentRecord, ListsTheDocuments) {
  std::vector<std::string> paths;
  for (const auto& h : recent_documents_from_text(GetParam().text)) paths.push_back(resolve_handle(h).string());
  // The expected C strings are turned into std::string so that text is compared, not pointers; the
  // order of the documents counts too.
  EXPECT_EQ(paths, std::vector<std::string>(GetParam().paths.begin(), GetParam().paths.end()));
}

// The case name becomes part of the test name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, RecentRecord, ::testing::ValuesIn(kRecords),
                         [](const auto& p) { return std::string(p.param.name); });

class RestoreTest : public ::testing::Test {
 protected:
  bool granted(const fs::path& p) { return app_.handle().shell().access_scopes().asset_protocol().is_allowed(p); }
  testing_support::TempDir dir_;
  testing_support::TestApp app_;
  // Must stay declared after dir_, which it uses. It is just a path: the file exists once a test
  // writes it.
  fs::path file_ = dir_.path("recent-file.json");
};

TEST_F(RestoreTest, GrantsEachDocumentAndWritesTheSameListBack) {
  const std::string text =
      R"({"handle":{"kind":"path","path":"/d/a.md"},"handles":[{"kind":"path","path":"/d/a.md"},)"
      R"({"kind":"path","path":"/d/b.md"},{"kind":"path","path":"/d/c.md"}],"extra":1})";
  dir_.write("recent-file.json", text);
  restore_recent_document_scopes_from(app_.handle(), file_);
  // The test creates none of these documents, so the grants rest on the stored paths alone.
  for (const char* p : {"/d/a.md", "/d/b.md", "/d/c.md"}) EXPECT_TRUE(granted(p)) << p;
  EXPECT_FALSE(granted("/d"));
  // The file is built anew from the parsed list, not copied: the order stays, handle repeats the
  // first entry, and the unknown field "extra" is gone.
  EXPECT_EQ(dir_.read("recent-file.json"),
            R"({"handle":{"kind":"path","path":"/d/a.md"},"handles":[{"kind":"path","path":"/d/a.md"},)"
            R"({"kind":"path","path":"/d/b.md"},{"kind":"path","path":"/d/c.md"}]})");
}

TEST_F(RestoreTest, ConvertsTheLegacyForm) {
  dir_.write("recent-file.json", R"({"path":"/d/old.md"})");
  restore_recent_document_scopes_from(app_.handle(), file_);
  EXPECT_TRUE(granted("/d/old.md"));
  // The single legacy path fills both handle and handles.
  EXPECT_EQ(dir_.read("recent-file.json"),
            R"({"handle":{"kind":"path","path":"/d/old.md"},"handles":[{"kind":"path","path":"/d/old.md"}]})");
}

TEST_F(RestoreTest, AnEmptyOrBrokenListIsLeftAsItIs) {
  // Each text yields no documents for a different reason: an empty list, a blank path and a parse
  // failure. Writing back would replace it with the empty form, so the bytes are compared
  // unchanged.
  for (const char* text : {R"({"handles":[]})", R"({"path":" "})", "not json"}) {
    SCOPED_TRACE(text);
    dir_.write("recent-file.json", text);
    restore_recent_document_scopes_from(app_.handle(), file_);
    EXPECT_EQ(dir_.read("recent-file.json"), text);
  }
}

TEST_F(RestoreTest, NoFileNothingWritten) {
  restore_recent_document_scopes_from(app_.handle(), file_);
  EXPECT_FALSE(fs::exists(file_));
}

TEST(RecentFileText, WritesTheCurrentForm) {
  // With no first entry to repeat, handle is written as null rather than left out.
  EXPECT_EQ(recent_file_text({}), R"({"handle":null,"handles":[]})");
}

}  // namespace
}  // namespace tessmarch::document_io

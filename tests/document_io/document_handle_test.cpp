// Document handles: resolution of the file URL forms, and the JSON reader.
#include "document_io/document_handle.hpp"

#include <gtest/gtest.h>

namespace tessmarch::document_io {
namespace {

using nlohmann::json;

struct ResolveCase {
  const char* name;
  const char* path;
  const char* resolved;
};

constexpr ResolveCase kResolve[] = {
    {"LocalhostUrlDecoded", "file://localhost/Users/me/My%20Story.md", "/Users/me/My Story.md"},
    {"PlainUrlDecoded", "file:///Users/me/My%20Story.md", "/Users/me/My Story.md"},
    {"TwoSlashesGiveARelativePath", "file://Users/me/x.md", "Users/me/x.md"},
    {"OneSlashIsLiteral", "file:/x", "file:/x"},
    {"ShortTextIsLiteral", "file:", "file:"},
    {"UpperCaseSchemeIsLiteral", "FILE:///x", "FILE:///x"},
    {"PlainPathUnchanged", "/Users/me/a%20b.md", "/Users/me/a%20b.md"},
    {"PrefixTestIsTextual", "file://localhostdocs/x.md", "docs/x.md"},
    {"ExactlyLocalhostIsEmpty", "file://localhost", ""},
    {"TrailingPercentDigitKept", "file:///a%4", "/a%4"},
    {"TrailingPercentKept", "file:///a%", "/a%"},
    {"NonHexEscapeKeptWhole", "file:///a%zz1", "/a%zz1"},
    {"DoublePercentNotReexamined", "file:///a%%41", "/a%%41"},
    {"LowerAndUpperHexSlash", "file:///a%2fb%2Fc", "/a/b/c"},
    {"EncodedUtf8", "file:///Caf%C3%A9", "/Caf\xC3\xA9"},
    {"LiteralUtf8", "file:///Caf\xC3\xA9", "/Caf\xC3\xA9"},
};

class ResolveHandle : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveHandle, GivesThePath) {
  // The native strings are compared because path equality goes by components and would accept a
  // doubled slash as the same path.
  EXPECT_EQ(resolve_handle(DocumentHandle::from_path(GetParam().path)).native(), GetParam().resolved);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResolveHandle, ::testing::ValuesIn(kResolve),
                         [](const auto& p) { return std::string(p.param.name); });

// A bookmark's path is taken literally even when it looks like a file URL, unlike that of a path
// handle. An empty one is passed on as an empty path, not refused.
TEST(ResolveHandleBookmark, UsesTheLastKnownPathUndecoded) {
  DocumentHandle bookmark;
  bookmark.kind = DocumentHandle::Kind::kBookmark;
  bookmark.bookmark_data = "opaque";
  bookmark.last_known_path = "file:///x%20y.md";
  EXPECT_EQ(resolve_handle(bookmark), "file:///x%20y.md");
  bookmark.last_known_path = "";
  EXPECT_EQ(resolve_handle(bookmark), "");
}

struct ReadCase {
  const char* name;
  const char* json_text;
  const char* error;  // "" when accepted
};

// The reader checks shape, not sense: an empty path or display name is accepted and unknown keys
// are ignored, while a missing or wrongly typed field is refused. The messages are matched in
// full, so their wording is part of what is tested.
constexpr ReadCase kRead[] = {
    {"Path", R"({"kind":"path","path":"/a.md"})", ""},
    {"EmptyPathAccepted", R"({"kind":"path","path":""})", ""},
    {"ExtraFieldIgnored", R"({"kind":"path","path":"/a.md","window":3})", ""},
    {"Bookmark", R"({"kind":"bookmark","bookmarkData":"d","displayName":"","lastKnownPath":"/a.md"})", ""},
    {"MissingTag", R"({"path":"/a.md"})", "missing field `kind`"},
    {"UnknownVariant", R"({"kind":"folder","path":"/a"})", "unknown variant `folder`, expected `path` or `bookmark`"},
    {"MissingPath", R"({"kind":"path"})", "missing field `path`"},
    {"PathNotText", R"({"kind":"path","path":7})", "invalid type: integer `7`, expected a string"},
    {"BookmarkMissingField", R"({"kind":"bookmark","bookmarkData":"d","displayName":"n"})",
     "missing field `lastKnownPath`"},
    {"NotAnObject", R"("/a.md")", "invalid type: string \"/a.md\", expected internally tagged enum DocumentHandle"},
};

class ReadHandle : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadHandle, AcceptsOrNamesTheFault) {
  // The text stays empty unless something is thrown, which is why "" in a row means accepted.
  // Catching std::exception takes in parser errors as well as those of the handle reader.
  std::string error;
  try {
    (void)json::parse(GetParam().json_text).get<DocumentHandle>();
  } catch (const std::exception& e) {
    error = e.what();
  }
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadHandle, ::testing::ValuesIn(kRead),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(WriteHandle, KeysInTheirOrder) {
  DocumentHandle bookmark;
  bookmark.kind = DocumentHandle::Kind::kBookmark;
  bookmark.bookmark_data = "d";
  bookmark.display_name = "n";
  bookmark.last_known_path = "/p";
  // An ordered_json keeps the order in which keys were added. Plain json sorts them, which would
  // put bookmarkData before kind and hide a change of order.
  EXPECT_EQ(nlohmann::ordered_json(bookmark).dump(),
            R"({"kind":"bookmark","bookmarkData":"d","displayName":"n","lastKnownPath":"/p"})");
  // A path handle writes only its own two keys, with no empty bookmark fields beside them.
  EXPECT_EQ(nlohmann::ordered_json(DocumentHandle::from_path("/a.md")).dump(), R"({"kind":"path","path":"/a.md"})");
  // What is written can be read back to an equal handle, so the writer and the reader have to
  // change together.
  EXPECT_EQ(json::parse(nlohmann::ordered_json(bookmark).dump()).get<DocumentHandle>(), bookmark);
}

}  // namespace
}  // namespace tessmarch::document_io

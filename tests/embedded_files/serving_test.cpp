/*
 * Checks how a request from the webview becomes a file and a content type. The served cases run
 * against a small map behind a lookup function, so no real table is needed, and each names the
 * path that must answer. Path decoding, the answer without an entry page and the MIME types are
 * tested directly.
 */
#include "embedded_files/serving.hpp"

#include <gtest/gtest.h>

#include <map>

namespace tessmarch::embedded_files {
namespace {

struct ServeCase {
  const char* name;
  const char* request;  // path and query as the webview sends it
  const char* served;   // the table path that answers
};

// A path with no file of its own may be answered by the same path with .html added or by an
// index.html inside it: "/docs" gives "/docs/index.html". When nothing fits, the entry page
// answers, so an unknown script does not fail either. "/100%zz" has a file of its own, because the
// fallback would otherwise hide whether the invalid escape was kept.
constexpr ServeCase kServeCases[] = {
    {"EntryPage", "/index.html", "/index.html"},
    {"EmptyPath", "", "/index.html"},
    {"Root", "/", "/index.html"},
    {"EntryWithWindowQuery", "/index.html?doc=1&handle=eyJ9", "/index.html"},
    {"FragmentIgnored", "/assets/a.js#top", "/assets/a.js"},
    {"Script", "/assets/a.js", "/assets/a.js"},
    {"UpperCaseFallsBack", "/INDEX.HTML", "/index.html"},
    {"HtmlAdded", "/guide", "/guide.html"},
    {"FolderIndex", "/docs", "/docs/index.html"},
    {"OneTrailingSlash", "/docs/", "/docs/index.html"},
    {"PercentDecoded", "/fonts/a%20b.woff2", "/fonts/a b.woff2"},
    {"PercentDecodedUtf8", "/fonts/Gr%C3%BC%C3%9Fe.woff2", "/fonts/Grüße.woff2"},
    {"UnknownFallsBack", "/no/such/file.js", "/index.html"},
    {"InvalidPercentKept", "/100%zz", "/100%zz"},
};

class ServeEmbedded : public testing::TestWithParam<ServeCase> {
 protected:
  // The transparent comparator lets find() take a string_view without building a string first.
  std::map<std::string, std::string, std::less<>> files_{
      {"/index.html", "entry"},        {"/assets/a.js", "script"},   {"/guide.html", "guide"},
      {"/docs/index.html", "docs"},    {"/fonts/a b.woff2", "font"}, {"/fonts/Grüße.woff2", "umlaut"},
      {"/100%zz", "odd"},
  };
  FileLookup lookup_ = [this](std::string_view path) -> std::optional<std::string> {
    auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    return it->second;
  };
};

TEST_P(ServeEmbedded, AnswersFromTheExpectedFile) {
  const auto& c = GetParam();
  auto served = serve_embedded(lookup_, c.request);
  ASSERT_TRUE(served);
  // The path in the answer is the table's, not the one requested. The contents in the map all
  // differ, so the next check proves which file was read.
  EXPECT_EQ(served->path, c.served);
  EXPECT_EQ(served->content, files_.at(c.served));
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, ServeEmbedded, testing::ValuesIn(kServeCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(DecodedRequestPath, ReplacesBytesThatAreNotUtf8) {
  // The literal is split before the b, which would otherwise be read as another digit of the hex
  // escape.
  EXPECT_EQ(decoded_request_path("/a%FFb"), "/a\xEF\xBF\xBD" "b");
  EXPECT_EQ(decoded_request_path("/%C3"), "/\xEF\xBF\xBD");
  // ED cannot be followed by A0 in UTF-8, so the three bytes are replaced one by one. The lone C3
  // above, a sequence cut short, gives a single replacement.
  EXPECT_EQ(decoded_request_path("/%ED%A0%80"), "/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
  EXPECT_EQ(decoded_request_path("/%E2%82%AC?x"), "/\xE2\x82\xAC");
}

// The fallback itself needs the entry page, so without one there is nothing to serve.
TEST(ServeEmbeddedWithoutEntryPage, AnswersNothing) {
  FileLookup none = [](std::string_view) { return std::optional<std::string>(); };
  EXPECT_FALSE(serve_embedded(none, "/index.html"));
}

struct MimeCase {
  const char* path;
  const char* mime;
};

// Browsers refuse a module script that lacks a JavaScript type, which is why .mjs matters as much
// as .js. The ending is matched without regard to case. A name without an ending counts as plain
// text, and so does "/.hidden", whose only dot starts the name; an unknown ending gives the
// general binary type.
TEST(MimeTypeFor, GivesModuleScriptsAJavaScriptType) {
  constexpr MimeCase kCases[] = {
      {"/assets/index-B_Q31Xlv.js", "text/javascript; charset=utf-8"},
      {"/assets/pdf.worker.min-GB3t0DcA.mjs", "text/javascript; charset=utf-8"},
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/index.CSS", "text/css; charset=utf-8"},
      {"/fonts/custom/fonts.json", "application/json"},
      {"/favicon.svg", "image/svg+xml"},
      {"/assets/KaTeX_Main-Regular.woff2", "font/woff2"},
      {"/assets/KaTeX_Main-Regular.woff", "font/woff"},
      {"/assets/cmu-serif-500-roman.ttf", "font/ttf"},
      {"/fonts/noto-sans/LICENSE", "text/plain; charset=utf-8"},
      {"/fonts/custom/ia-fonts/LICENSE.md", "text/plain; charset=utf-8"},
      {"/assets/data.bin", "application/octet-stream"},
      {"/.hidden", "text/plain; charset=utf-8"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(mime_type_for(c.path), c.mime);
  }
}

}  // namespace
}  // namespace tessmarch::embedded_files

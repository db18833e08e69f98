// The file path an asset URL names, and the paths refused before the disk is asked.
#include "asset_protocol/request_path.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessmarch::asset_protocol {
namespace {

// Turns asset URLs into file paths with requested_file_path and checks either the decoded path or
// the refusal. Host, query and fragment are dropped along with the slash after the host, and the
// rest is percent-decoded. Status 0 marks a row that must succeed; 403 stands for paths that are
// relative, empty or hold a NUL or a .. part, and 400 for bytes that are not valid UTF-8.
struct PathCase {
  const char* name;
  const char* uri;
  const char* path;  // "" when refused
  int status;        // of a refusal
};

// %2FUsers decodes to /Users once the separating slash is gone. C0 AF would spell / in two bytes
// and ED A0 80 the surrogate U+D800, both barred in UTF-8.
constexpr PathCase kCases[] = {
    {"EncodedAsOneSegment", "asset://localhost/%2FUsers%2Fann%2Fa.png", "/Users/ann/a.png", 0},
    {"QueryAndFragmentIgnored", "asset://localhost/%2Fa.png?v=12-34#x", "/a.png", 0},
    {"HostIgnored", "asset://example.org/%2Fa.png", "/a.png", 0},
    {"EncodedBlankAndUmlaut", "asset://localhost/%2Fmy%20maps%2FGr%C3%BC%C3%9Fe.png", "/my maps/Grüße.png", 0},
    {"LoneMarksStay", "asset://localhost/%2Fa%zz%2", "/a%zz%2", 0},
    {"LowerCaseHex", "asset://localhost/%2fa%2fb.png", "/a/b.png", 0},
    {"DotsInANameAreFine", "asset://localhost/%2Fa%2F..b.png", "/a/..b.png", 0},
    {"UnencodedPathIsRelativeOnceItsSlashIsGone", "asset://localhost/Users/ann/a.png", "", 403},
    {"ParentPart", "asset://localhost/%2Fa%2F..%2Fb.png", "", 403},
    {"TrailingParentPart", "asset://localhost/%2Fa%2F..", "", 403},
    {"Nul", "asset://localhost/%2Fa%00b", "", 403},
    {"Empty", "asset://localhost", "", 403},
    {"InvalidUtf8", "asset://localhost/%2Fa%FF", "", 400},
    {"OverlongUtf8", "asset://localhost/%2F%C0%AF", "", 400},
    {"EncodedSurrogate", "asset://localhost/%2F%ED%A0%80", "", 400},
    {"TruncatedUtf8", "asset://localhost/%2Fa%C3", "", 400},
};

class RequestedFilePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(RequestedFilePath, IsDecodedOrRefused) {
  const auto& c = GetParam();
  auto result = requested_file_path(c.uri);
  // The path is compared only here; a refusal row leaves it empty and has its status checked.
  if (c.status == 0) {
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), c.path);
  } else {
    ASSERT_TRUE(std::holds_alternative<PathRefusal>(result));
    EXPECT_EQ(std::get<PathRefusal>(result).status, c.status);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RequestedFilePath, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tessmarch::asset_protocol

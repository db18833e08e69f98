// Which links the desktop's browser receives, and the Unicode rules behind them.
#include <gtest/gtest.h>

#include "platform/desktop_links.hpp"
#include "platform/text/unicode_text.hpp"

namespace tessmarch::platform {
namespace {

// One link and its expected outcome. Exactly one of url and error is non-empty in each row, so a
// row states acceptance or refusal, never both.
struct UrlCase {
  const char* name;
  const char* input;
  const char* url;    // the accepted form, or "" when refused
  const char* error;  // "" when accepted
};

// The blank tests look only at what is left after trimming, so a tab at the end is dropped while
// one between letters refuses the link. Some literals are split before "b" because a hex escape
// takes every hex digit that follows: "\xA0b" would be read as one oversized escape.
constexpr UrlCase kUrls[] = {
    {"HttpsWithBlanksAround", "  https://example.org/x \t", "https://example.org/x", ""},
    {"NoBreakSpacesAroundAreTrimmed", "\xC2\xA0http://a.b\xE3\x80\x80", "http://a.b", ""},
    {"SchemeAlone", "http://", "http://", ""},
    {"NonAsciiPath", "https://example.org/caf\xC3\xA9", "https://example.org/caf\xC3\xA9", ""},
    {"Empty", "", "", kUrlEmpty},
    {"BlanksOnly", " \n\t ", "", kUrlEmpty},
    {"Mail", "mailto:a@b.c", "", kUrlSchemeNotSupported},
    {"FileUrl", "file:///etc/passwd", "", kUrlSchemeNotSupported},
    {"CapitalisedScheme", "HTTPS://example.org", "", kUrlSchemeNotSupported},
    {"OptionLike", "--new-window", "", kUrlSchemeNotSupported},
    {"BlankInside", "https://a b", "", kUrlInvalidCharacters},
    {"TabInside", "https://a\tb", "", kUrlInvalidCharacters},
    {"NoBreakSpaceInside", "https://a\xC2\xA0" "b", "", kUrlInvalidCharacters},
    {"C1Control", "https://a\xC2\x85" "b", "", kUrlInvalidCharacters},
    {"Delete", "https://a\x7F", "", kUrlInvalidCharacters},
    {"LineSeparator", "https://a\xE2\x80\xA8" "b", "", kUrlInvalidCharacters},
    {"BrokenUtf8", "https://a\xC3", "", kUrlInvalidCharacters},
};

class ExternalUrls : public testing::TestWithParam<UrlCase> {};

TEST_P(ExternalUrls, AreAcceptedOrRefusedWithTheirText) {
  const auto& c = GetParam();
  auto url = validate_external_url(c.input);
  // Both sides fold the missing half to "", so a link that is wrongly accepted fails on the url
  // and on the error text alike.
  EXPECT_EQ(url ? *url : "", c.url);
  EXPECT_EQ(url ? "" : url.error().message, c.error);
}
// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ExternalUrls, testing::ValuesIn(kUrls),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(UnicodeText, LowerCaseMapsBeyondAscii) {
  // The bytes C3 84 become C3 A4 and CE A3 becomes CF 83, so the text keeps its length here.
  EXPECT_EQ(text::to_lower("Alpha \xC3\x84RGER \xCE\xA3"), "alpha \xC3\xA4rger \xCF\x83");
  // Bytes that are not UTF-8 pass through.
  EXPECT_EQ(text::to_lower("A\xFF"), "a\xFF");
}

TEST(UnicodeText, TrimKeepsInnerWhiteSpace) {
  // E2 80 83 is a three-byte em space, removed whole at the front; the two blanks between the
  // letters stay as they are.
  EXPECT_EQ(text::trim_white_space("\xE2\x80\x83 a  b \n"), "a  b");
  EXPECT_EQ(text::trim_white_space("   "), "");
}

}  // namespace
}  // namespace tessmarch::platform

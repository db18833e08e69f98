/*
 * Checks validate_format against a table of JSON texts, comparing the exact error message or the
 * acceptance, and then checks its size limit at the boundary. The rows fix the position reported
 * with a fault as well as its wording; lines and columns start at 1. Each row runs as a separate
 * test named after its first field, while the texts of limit size are built by a helper.
 */
#include "story_map_store/envelope.hpp"

#include <gtest/gtest.h>

#include <string>

#include "story_map_store/local_files.hpp"

namespace tessmarch::story_map_store {
namespace {

struct EnvelopeCase {
  const char* name;
  std::string content;
  const char* expected_error;  // "" when accepted
};

// Puts `depth` arrays inside each other as the value of an ignored key. The first bracket stands
// at column 27, so the error expected for nested(200) at column 154 falls on the 128th bracket.
std::string nested(int depth) { return "{\"formatVersion\":1,\"deep\":" + std::string(depth, '[') + std::string(depth, ']') + "}"; }

const EnvelopeCase kCases[] = {
    {"EmptyObject", "{}", "missing field `formatVersion` at line 1 column 2"},
    {"VersionOne", R"({"formatVersion":1})", ""},
    {"OneElementArray", "[2]", ""},
    {"OtherKeysIgnored", R"({"nodes":[1,{"a":null,"b":true}],"formatVersion":2,"title":"Straße \u00e9"})", ""},
    {"SurroundingBlanks", "\r\n\t {\"formatVersion\" : 1 } \n", ""},
    {"VersionThree", R"({"formatVersion":3})", kUnsupportedFormat},
    {"VersionZero", "[0]", kUnsupportedFormat},
    {"LargestU64IsNoKnownVersion", R"({"formatVersion":18446744073709551615})", kUnsupportedFormat},
    {"TrailingWord", R"({"formatVersion":2} extra)", "trailing characters at line 1 column 21"},
    {"Negative", R"({"formatVersion":-1})", "invalid value: integer `-1`, expected u64 at line 1 column 18"},
    {"Fractional", R"({"formatVersion":1.5})", "invalid type: floating point `1.5`, expected u64 at line 1 column 18"},
    {"Exponent", R"({"formatVersion":1e0})", "invalid type: floating point `1e0`, expected u64 at line 1 column 18"},
    {"Huge", R"({"formatVersion":18446744073709551616})",
     "invalid value: integer `18446744073709551616`, expected u64 at line 1 column 18"},
    {"Text", R"({"formatVersion":"2"})", "invalid type: string \"2\", expected u64 at line 1 column 18"},
    {"DuplicateKey", R"({"formatVersion":1,"formatVersion":1})", "duplicate field `formatVersion` at line 1 column 20"},
    {"DuplicateKeyWrittenWithEscape", R"({"formatVersion":1,"format\u0056ersion":2})",
     "duplicate field `formatVersion` at line 1 column 20"},
    {"DuplicateOtherKeyIgnored", R"({"a":1,"a":2,"formatVersion":1})", ""},
    {"ArrayOfTwo", "[1,2]", "invalid length 2, expected struct Envelope with 1 element at line 1 column 5"},
    {"EmptyArray", "[]", "invalid length 0, expected struct Envelope with 1 element at line 1 column 2"},
    {"TopLevelNumber", "2", "invalid type: integer `2`, expected struct Envelope at line 1 column 1"},
    {"TopLevelString", "\"x\"", "invalid type: string \"x\", expected struct Envelope at line 1 column 1"},
    {"EmptyText", "", "EOF while parsing a value at line 1 column 1"},
    {"UnclosedObject", R"({"formatVersion":1)", "EOF while parsing an object at line 1 column 19"},
    {"FaultOnALaterLine", "{\n  \"formatVersion\": 2,\n  \"x\": tru\n}", "expected ident at line 3 column 11"},
    {"ColumnsCountCharacters", "{\"\xC3\xA9\":1, x}", "key must be a string at line 1 column 9"},
    {"TrailingComma", R"({"formatVersion":1,})", "trailing comma at line 1 column 20"},
    {"InvalidEscape", R"({"formatVersion":1,"a":"\q"})", "invalid escape at line 1 column 26"},
    {"ControlCharacterInString", "{\"formatVersion\":1,\"a\":\"\t\"}",
     "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 25"},
    {"InvalidUtf8InString", "{\"formatVersion\":1,\"a\":\"\xC3\x28\"}", "invalid unicode code point at line 1 column 25"},
    {"DeepButWithinLimit", nested(100), ""},
    {"TooDeep", nested(200), "recursion limit exceeded at line 1 column 154"},
};

class ValidateFormat : public testing::TestWithParam<EnvelopeCase> {};

TEST_P(ValidateFormat, GivesTheExpectedVerdict) {
  const auto& c = GetParam();
  auto verdict = validate_format(c.content);
  EXPECT_EQ(verdict ? "" : verdict.error().message, c.expected_error);
}

// GoogleTest needs these names to be unique and made of letters, digits or underscores, so a new
// row must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, ValidateFormat, testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A valid envelope padded with a long string up to `size` bytes.
std::string envelope_of_size(std::size_t size) {
  std::string text = R"({"formatVersion":2,"pad":")";
  // The opening takes 26 bytes and the closing quote and brace take 2, so `size` must be at least
  // 28; below that the unsigned subtraction wraps round to a huge count.
  text.append(size - text.size() - 2, 'x');
  text += "\"}";
  return text;
}

TEST(ValidateFormatSize, AcceptsExactlyTheLimitAndRefusesOneByteMore) {
  auto at_limit = envelope_of_size(kMaxSidecarBytes);
  // Pins the limit itself to 32 * 1024 * 1024 bytes, so changing the constant fails here even
  // though both texts are derived from it.
  ASSERT_EQ(at_limit.size(), 33'554'432u);
  EXPECT_TRUE(validate_format(at_limit));

  auto over = envelope_of_size(kMaxSidecarBytes + 1);
  auto verdict = validate_format(over);
  ASSERT_FALSE(verdict);
  EXPECT_EQ(verdict.error().message, "Story Map sidecar exceeds 32 MB");
}

}  // namespace
}  // namespace tessmarch::story_map_store

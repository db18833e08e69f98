/*
 * Decides whether content carries a supported format version by walking the top level of its JSON.
 * validate_format checks the size, runs one EnvelopeReader over the text and turns a recorded
 * fault into line and column. The reader takes an object or a one-element array, and either way
 * the version passes through as_version. The text is scanned to its end before the version number
 * is judged, so a syntax fault after a good version still refuses the content. A reader serves for
 * one read, since its cursor is never rewound.
 */
#include "story_map_store/envelope.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "story_map_store/detail/json_scanner.hpp"
#include "story_map_store/local_files.hpp"

namespace tessmarch::story_map_store {
namespace {

using detail::JsonKind;
using detail::JsonValue;

constexpr std::string_view kField = "formatVersion";
// In bytes, quotes included; longer strings are left out of error messages.
constexpr std::size_t kMaxQuotedToken = 64;

// Reads the top level itself, to find the version and to report the envelope's
// own faults; every nested value goes to the scanner.
class EnvelopeReader : public detail::JsonScanner {
 public:
  using JsonScanner::JsonScanner;

  std::optional<std::uint64_t> read() {
    skip_blanks();
    const std::size_t start = pos_;
    if (at_end()) return fail("EOF while parsing a value", pos_);
    std::optional<std::uint64_t> version;
    bool ok = false;
    if (text_[pos_] == '{') {
      ok = envelope_object(version);
    } else if (text_[pos_] == '[') {
      ok = envelope_array(version);
    } else {
      // The value is scanned first, so a broken token such as "tru" is reported as a syntax fault
      // and only a well-formed one as a wrong type.
      JsonValue value;
      if (!any_value(0, value)) return std::nullopt;
      return fail(fmt::format("invalid type: {}, expected struct Envelope", describe(value)), start);
    }
    if (!ok) return std::nullopt;
    skip_blanks();
    if (!at_end()) return fail("trailing characters", pos_);
    return version;
  }


 private:
  bool envelope_object(std::optional<std::uint64_t>& version) {
    ++pos_;  // '{'
    skip_blanks();
    if (!at_end() && peek() == '}') {
      ++pos_;
      // The closing brace has just been consumed, so pos_ - 1 points at it.
      return fail_bool(fmt::format("missing field `{}`", kField), pos_ - 1);
    }
    while (true) {
      skip_blanks();
      if (at_end()) return fail_bool("EOF while parsing an object", pos_);
      if (peek() != '"') return fail_bool("key must be a string", pos_);
      const std::size_t key_start = pos_;
      bool escaped = false;
      if (!string_token(escaped)) return false;
      // Must come before colon(): key_equals_field takes the end of the key from pos_.
      const bool is_field = key_equals_field(key_start, escaped);
      if (!colon()) return false;
      if (is_field) {
        if (version) return fail_bool(fmt::format("duplicate field `{}`", kField), key_start);
        JsonValue value;
        if (!any_value(1, value)) return false;
        auto number = as_version(value);
        if (!number) return false;
        version = *number;
      } else {
        JsonValue ignored;
        if (!any_value(1, ignored)) return false;
      }
      const Next next = after_item('}');
      if (next == Next::kMore) continue;
      if (next == Next::kFault) return false;
      // Only the closing brace proves the field missing, since keys may come in any order.
      if (!version) return fail_bool(fmt::format("missing field `{}`", kField), pos_ - 1);
      return true;
    }
  }

  bool envelope_array(std::optional<std::uint64_t>& version) {
    ++pos_;  // '['
    std::size_t count = 0;
    skip_blanks();
    if (at_end()) return fail_bool("EOF while parsing a list", pos_);
    if (peek() == ']') {
      ++pos_;
    } else {
      while (true) {
        JsonValue value;
        if (!any_value(1, value)) return false;
        // The first element is judged before the rest is read, so ["x", 1] fails for its type and
        // not for its length.
        if (count == 0) {
          auto number = as_version(value);
          if (!number) return false;
          version = *number;
        }
        ++count;
        const Next next = after_item(']');
        if (next == Next::kMore) continue;
        if (next == Next::kFault) return false;
        break;
      }
    }
    // All elements are read before the count is judged: [] reports length 0 and [1, 2] length 2,
    // both at the closing bracket.
    if (count != 1)
      return fail_bool(fmt::format("invalid length {}, expected struct Envelope with 1 element", count), pos_ - 1);
    return true;
  }

  // Whether the key just read (quotes included) names the envelope's field. An
  // escaped key is decoded first, as the JSON reader would see it.
  bool key_equals_field(std::size_t key_start, bool escaped) const {
    // key_start is the opening quote and pos_ is one past the closing one. For "ab" in quotes at
    // 10, pos_ is 14, which leaves 2 bytes from 11.
    std::string_view raw = text_.substr(key_start + 1, pos_ - key_start - 2);
    if (!escaped) return raw == kField;
    std::string decoded;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\\') {
        decoded += raw[i];
        continue;
      }
      // Reading ahead without bounds checks relies on string_token having accepted every escape in
      // this key.
      const char e = raw[++i];
      if (e == 'u') {
        unsigned code = 0;
        // i is on the "u", so the digits are at i + 1 to i + 4: 0056 gives 5 * 16 + 6 = 86, the
        // letter "V".
        for (int k = 1; k <= 4; ++k) code = code * 16 + hex_digit(static_cast<unsigned char>(raw[i + k]));
        // Stops on the last digit; the loop's own ++i moves past it.
        i += 4;
        // The field name is ASCII, so any other code point rules the key out.
        if (code >= 0x80) return false;
        decoded += static_cast<char>(code);
      } else {
        switch (e) {
          case 'b': decoded += '\b'; break;
          case 'f': decoded += '\f'; break;
          case 'n': decoded += '\n'; break;
          case 'r': decoded += '\r'; break;
          case 't': decoded += '\t'; break;
          // The escapes left over are the quote, the backslash and the slash, which stand for
          // themselves.
          default: decoded += e; break;
        }
      }
    }
    return decoded == kField;
  }

  // Words a value for an "invalid type" message. Maps and sequences are named without their text,
  // which could be very long.
  std::string describe(const JsonValue& value) const {
    const std::string_view token = text_.substr(value.start, value.end - value.start);
    switch (value.kind) {
      case JsonKind::kNull: return "null";
      case JsonKind::kBool: return fmt::format("boolean `{}`", token);
      case JsonKind::kInteger:
      case JsonKind::kNegative: return fmt::format("integer `{}`", token);
      case JsonKind::kFloat: return fmt::format("floating point `{}`", token);
      case JsonKind::kString:
        return token.size() <= kMaxQuotedToken ? fmt::format("string {}", token) : std::string("string");
      case JsonKind::kObject: return "map";
      case JsonKind::kArray: return "sequence";
    }
    return "value";
  }

  // Accepts only plain digits: 2.0 and 1e0 are refused as floating point, and -0 as a negative
  // integer.
  std::optional<std::uint64_t> as_version(const JsonValue& value) {
    const std::string_view token = text_.substr(value.start, value.end - value.start);
    if (value.kind == JsonKind::kNegative)
      return fail(fmt::format("invalid value: integer `{}`, expected u64", token), value.start);
    if (value.kind != JsonKind::kInteger)
      return fail(fmt::format("invalid type: {}, expected u64", describe(value)), value.start);
    std::uint64_t number = 0;
    for (char digit : token) {
      const auto d = static_cast<std::uint64_t>(digit - '0');
      // Tests for overflow before multiplying. At 1844674407370955161 a next digit 5 still fits
      // and gives UINT64_MAX, while for 6 the bound drops to 1844674407370955160 and the number is
      // refused.
      if (number > (UINT64_MAX - d) / 10)
        return fail(fmt::format("invalid value: integer `{}`, expected u64", token), value.start);
      number = number * 10 + d;
    }
    return number;
  }
};

}  // namespace

Result<void> validate_format(std::string_view content) {
  // Comes first so that oversized content is never scanned.
  if (content.size() > kMaxSidecarBytes) return Error(kSidecarTooLarge);
  EnvelopeReader reader(content);
  auto version = reader.read();
  if (!version) {
    auto [line, column] = detail::line_and_column(content, reader.fault_offset());
    return Error(fmt::format("{} at line {} column {}", reader.message(), line, column));
  }
  // By now the JSON is well formed, so version 3 gets this plain message without a position.
  if (*version != 1 && *version != 2) return Error(kUnsupportedFormat);
  return ok();
}

}  // namespace tessmarch::story_map_store

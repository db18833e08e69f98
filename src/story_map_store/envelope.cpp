#include "story_map_store/envelope.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "story_map_store/detail/utf8.hpp"
#include "story_map_store/local_files.hpp"

namespace tessmarch::story_map_store {
namespace {

constexpr std::string_view kField = "formatVersion";
constexpr std::size_t kMaxDepth = 128;
constexpr std::size_t kMaxQuotedToken = 64;

enum class Kind { kNull, kBool, kInteger, kNegative, kFloat, kString, kObject, kArray };

struct Value {
  Kind kind = Kind::kNull;
  std::size_t start = 0;
  std::size_t end = 0;  // one past the value's last character
};

// A single pass over the text that checks JSON syntax without building a tree,
// remembering only the envelope's version. It stops at the first fault and keeps
// the offset of the character that caused it.
class EnvelopeReader {
 public:
  explicit EnvelopeReader(std::string_view text) : text_(text) {}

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
      Value value;
      if (!any_value(0, value)) return std::nullopt;
      return fail(fmt::format("invalid type: {}, expected struct Envelope", describe(value)), start);
    }
    if (!ok) return std::nullopt;
    skip_blanks();
    if (!at_end()) return fail("trailing characters", pos_);
    return version;
  }

  const std::string& message() const { return message_; }
  std::size_t fault_offset() const { return fault_; }

 private:
  bool at_end() const { return pos_ >= text_.size(); }
  unsigned char peek() const { return static_cast<unsigned char>(text_[pos_]); }

  std::nullopt_t fail(std::string message, std::size_t offset) {
    message_ = std::move(message);
    fault_ = offset;
    return std::nullopt;
  }
  bool fail_bool(std::string message, std::size_t offset) {
    fail(std::move(message), offset);
    return false;
  }

  void skip_blanks() {
    while (!at_end()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++pos_;
    }
  }

  bool envelope_object(std::optional<std::uint64_t>& version) {
    ++pos_;  // '{'
    skip_blanks();
    if (!at_end() && peek() == '}') {
      ++pos_;
      return fail_bool(fmt::format("missing field `{}`", kField), pos_ - 1);
    }
    while (true) {
      skip_blanks();
      if (at_end()) return fail_bool("EOF while parsing an object", pos_);
      if (peek() != '"') return fail_bool("key must be a string", pos_);
      const std::size_t key_start = pos_;
      bool escaped = false;
      if (!string_token(escaped)) return false;
      const bool is_field = key_equals_field(key_start, escaped);
      if (!colon()) return false;
      if (is_field) {
        if (version) return fail_bool(fmt::format("duplicate field `{}`", kField), key_start);
        Value value;
        if (!any_value(1, value)) return false;
        auto number = as_version(value);
        if (!number) return false;
        version = *number;
      } else {
        Value ignored;
        if (!any_value(1, ignored)) return false;
      }
      skip_blanks();
      if (at_end()) return fail_bool("EOF while parsing an object", pos_);
      if (peek() == ',') {
        ++pos_;
        skip_blanks();
        if (!at_end() && peek() == '}') return fail_bool("trailing comma", pos_);
        continue;
      }
      if (peek() != '}') return fail_bool("expected `,` or `}`", pos_);
      ++pos_;
      if (!version) return fail_bool(fmt::format("missing field `{}`", kField), pos_ - 1);
      return true;
    }
  }

  bool envelope_array(std::optional<std::uint64_t>& version) {
    ++pos_;  // '['
    std::size_t count = 0;
    skip_blanks();
    if (at_end()) return fail_bool("EOF while parsing a list", pos_);
    if (peek() != ']') {
      while (true) {
        Value value;
        if (!any_value(1, value)) return false;
        if (count == 0) {
          auto number = as_version(value);
          if (!number) return false;
          version = *number;
        }
        ++count;
        skip_blanks();
        if (at_end()) return fail_bool("EOF while parsing a list", pos_);
        if (peek() == ',') {
          ++pos_;
          skip_blanks();
          if (!at_end() && peek() == ']') return fail_bool("trailing comma", pos_);
          continue;
        }
        if (peek() != ']') return fail_bool("expected `,` or `]`", pos_);
        break;
      }
    }
    ++pos_;
    if (count != 1)
      return fail_bool(fmt::format("invalid length {}, expected struct Envelope with 1 element", count), pos_ - 1);
    return true;
  }

  bool colon() {
    skip_blanks();
    if (at_end()) return fail_bool("EOF while parsing an object", pos_);
    if (peek() != ':') return fail_bool("expected `:`", pos_);
    ++pos_;
    return true;
  }

  bool any_value(std::size_t depth, Value& value) {
    skip_blanks();
    if (at_end()) return fail_bool("EOF while parsing a value", pos_);
    value.start = pos_;
    const unsigned char c = peek();
    bool ok = false;
    if (c == '{' || c == '[') {
      if (depth + 1 > kMaxDepth) return fail_bool("recursion limit exceeded", pos_);
      value.kind = c == '{' ? Kind::kObject : Kind::kArray;
      ok = c == '{' ? object_value(depth + 1) : array_value(depth + 1);
    } else if (c == '"') {
      value.kind = Kind::kString;
      bool escaped = false;
      ok = string_token(escaped);
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      ok = number_token(value.kind);
    } else if (c == 't' || c == 'f' || c == 'n') {
      value.kind = c == 'n' ? Kind::kNull : Kind::kBool;
      ok = literal(c == 't' ? "true" : c == 'f' ? "false" : "null");
    } else {
      return fail_bool("expected value", pos_);
    }
    value.end = pos_;
    return ok;
  }

  bool object_value(std::size_t depth) {
    ++pos_;
    skip_blanks();
    if (!at_end() && peek() == '}') {
      ++pos_;
      return true;
    }
    while (true) {
      skip_blanks();
      if (at_end()) return fail_bool("EOF while parsing an object", pos_);
      if (peek() != '"') return fail_bool("key must be a string", pos_);
      bool escaped = false;
      if (!string_token(escaped) || !colon()) return false;
      Value ignored;
      if (!any_value(depth, ignored)) return false;
      skip_blanks();
      if (at_end()) return fail_bool("EOF while parsing an object", pos_);
      if (peek() == ',') {
        ++pos_;
        skip_blanks();
        if (!at_end() && peek() == '}') return fail_bool("trailing comma", pos_);
        continue;
      }
      if (peek() != '}') return fail_bool("expected `,` or `}`", pos_);
      ++pos_;
      return true;
    }
  }

  bool array_value(std::size_t depth) {
    ++pos_;
    skip_blanks();
    if (at_end()) return fail_bool("EOF while parsing a list", pos_);
    if (peek() == ']') {
      ++pos_;
      return true;
    }
    while (true) {
      Value ignored;
      if (!any_value(depth, ignored)) return false;
      skip_blanks();
      if (at_end()) return fail_bool("EOF while parsing a list", pos_);
      if (peek() == ',') {
        ++pos_;
        skip_blanks();
        if (!at_end() && peek() == ']') return fail_bool("trailing comma", pos_);
        continue;
      }
      if (peek() != ']') return fail_bool("expected `,` or `]`", pos_);
      ++pos_;
      return true;
    }
  }

  bool literal(std::string_view word) {
    for (char expected : word) {
      if (at_end()) return fail_bool("EOF while parsing a value", pos_);
      if (text_[pos_] != expected) return fail_bool("expected ident", pos_);
      ++pos_;
    }
    return true;
  }

  bool digits() {
    const std::size_t first = pos_;
    while (!at_end() && peek() >= '0' && peek() <= '9') ++pos_;
    return pos_ > first;
  }

  bool number_token(Kind& kind) {
    kind = Kind::kInteger;
    if (peek() == '-') {
      kind = Kind::kNegative;
      ++pos_;
      if (at_end()) return fail_bool("EOF while parsing a value", pos_);
    }
    if (peek() == '0') {
      ++pos_;
    } else if (!digits()) {
      return fail_bool("invalid number", pos_);
    }
    if (!at_end() && peek() == '.') {
      kind = Kind::kFloat;
      ++pos_;
      if (at_end()) return fail_bool("EOF while parsing a value", pos_);
      if (!digits()) return fail_bool("invalid number", pos_);
    }
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
      kind = Kind::kFloat;
      ++pos_;
      if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
      if (at_end()) return fail_bool("EOF while parsing a value", pos_);
      if (!digits()) return fail_bool("invalid number", pos_);
    }
    return true;
  }

  static int hex_digit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool string_token(bool& escaped) {
    ++pos_;  // opening quote
    while (true) {
      // Plain ASCII is by far the most common case; stay in this loop for it.
      while (!at_end()) {
        const unsigned char c = peek();
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++pos_;
      }
      if (at_end()) return fail_bool("EOF while parsing a string", pos_);
      const unsigned char c = peek();
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return fail_bool("control character (\\u0000-\\u001F) found while parsing a string", pos_);
      if (c >= 0x80) {
        const std::size_t length = detail::utf8_sequence_length(
            reinterpret_cast<const unsigned char*>(text_.data()) + pos_, text_.size() - pos_);
        if (length == 0) return fail_bool("invalid unicode code point", pos_);
        pos_ += length;
        continue;
      }
      escaped = true;
      const std::size_t escape_start = pos_;
      ++pos_;
      if (at_end()) return fail_bool("EOF while parsing a string", pos_);
      const char e = text_[pos_];
      if (e == 'u') {
        for (int i = 0; i < 4; ++i) {
          ++pos_;
          if (at_end()) return fail_bool("EOF while parsing a string", pos_);
          if (hex_digit(peek()) < 0) return fail_bool("invalid escape", pos_);
        }
        ++pos_;
      } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't') {
        ++pos_;
      } else {
        return fail_bool("invalid escape", escape_start + 1);
      }
    }
  }

  // Whether the key just read (quotes included) names the envelope's field. An
  // escaped key is decoded first, as the JSON reader would see it.
  bool key_equals_field(std::size_t key_start, bool escaped) const {
    std::string_view raw = text_.substr(key_start + 1, pos_ - key_start - 2);
    if (!escaped) return raw == kField;
    std::string decoded;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\\') {
        decoded += raw[i];
        continue;
      }
      const char e = raw[++i];
      if (e == 'u') {
        unsigned code = 0;
        for (int k = 1; k <= 4; ++k) code = code * 16 + hex_digit(static_cast<unsigned char>(raw[i + k]));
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
          default: decoded += e; break;
        }
      }
    }
    return decoded == kField;
  }

  std::string describe(const Value& value) const {
    const std::string_view token = text_.substr(value.start, value.end - value.start);
    switch (value.kind) {
      case Kind::kNull: return "null";
      case Kind::kBool: return fmt::format("boolean `{}`", token);
      case Kind::kInteger:
      case Kind::kNegative: return fmt::format("integer `{}`", token);
      case Kind::kFloat: return fmt::format("floating point `{}`", token);
      case Kind::kString:
        return token.size() <= kMaxQuotedToken ? fmt::format("string {}", token) : std::string("string");
      case Kind::kObject: return "map";
      case Kind::kArray: return "sequence";
    }
    return "value";
  }

  std::optional<std::uint64_t> as_version(const Value& value) {
    const std::string_view token = text_.substr(value.start, value.end - value.start);
    if (value.kind == Kind::kNegative)
      return fail(fmt::format("invalid value: integer `{}`, expected u64", token), value.start);
    if (value.kind != Kind::kInteger)
      return fail(fmt::format("invalid type: {}, expected u64", describe(value)), value.start);
    std::uint64_t number = 0;
    for (char digit : token) {
      const auto d = static_cast<std::uint64_t>(digit - '0');
      if (number > (UINT64_MAX - d) / 10)
        return fail(fmt::format("invalid value: integer `{}`, expected u64", token), value.start);
      number = number * 10 + d;
    }
    return number;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string message_;
  std::size_t fault_ = 0;
};

// 1-based line and column (in characters) of the byte at `offset`; an offset at
// the end of the text names the place just after its last character.
std::pair<std::size_t, std::size_t> line_and_column(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  std::size_t column = 1;
  for (std::size_t i = line_start; i < offset && i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
  return {line, column};
}

}  // namespace

Result<void> validate_format(std::string_view content) {
  if (content.size() > kMaxSidecarBytes) return Error(kSidecarTooLarge);
  EnvelopeReader reader(content);
  auto version = reader.read();
  if (!version) {
    auto [line, column] = line_and_column(content, reader.fault_offset());
    return Error(fmt::format("{} at line {} column {}", reader.message(), line, column));
  }
  if (*version != 1 && *version != 2) return Error(kUnsupportedFormat);
  return ok();
}

}  // namespace tessmarch::story_map_store

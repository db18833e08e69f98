/*
 * Checks JSON syntax with one cursor, pos_, that only moves forward. any_value picks a reader by
 * the first character and recurses through object_value and array_value, where after_item decides
 * whether the container goes on or ends. A reader that fails records message and offset through
 * fail and returns false, and its callers pass that up without reading on, so the first fault is
 * the one kept. line_and_column is separate because a position is needed only once a fault is
 * reported.
 */
#include "story_map_store/detail/json_scanner.hpp"

#include "platform/text/utf8.hpp"

namespace tessmarch::story_map_store::detail {
namespace {

// Bounds the recursion, and with it the stack: 128 nested containers pass, the 129th is a fault.
constexpr std::size_t kMaxDepth = 128;

}  // namespace

// Returning nullopt lets a caller with an optional result record the fault and leave in one
// statement; fail_bool does the same for bool results.
std::nullopt_t JsonScanner::fail(std::string message, std::size_t offset) {
  message_ = std::move(message);
  fault_ = offset;
  return std::nullopt;
}

bool JsonScanner::fail_bool(std::string message, std::size_t offset) {
  fail(std::move(message), offset);
  return false;
}

void JsonScanner::skip_blanks() {
  while (!at_end()) {
    const char c = text_[pos_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
    ++pos_;
  }
}

bool JsonScanner::colon() {
  skip_blanks();
  if (at_end()) return fail_bool("EOF while parsing an object", pos_);
  if (peek() != ':') return fail_bool("expected `:`", pos_);
  ++pos_;
  return true;
}

// On kMore the cursor stands on the next item or at the end of the text; in the latter case the
// next read reports the EOF.
JsonScanner::Next JsonScanner::after_item(char close) {
  const bool object = close == '}';
  skip_blanks();
  if (at_end()) {
    fail_bool(object ? "EOF while parsing an object" : "EOF while parsing a list", pos_);
    return Next::kFault;
  }
  if (peek() == ',') {
    ++pos_;
    skip_blanks();
    // Looking past the comma here makes "[1, ]" a trailing comma at the bracket, not a missing
    // value.
    if (!at_end() && text_[pos_] == close) {
      fail_bool("trailing comma", pos_);
      return Next::kFault;
    }
    return Next::kMore;
  }
  if (text_[pos_] != close) {
    fail_bool(object ? "expected `,` or `}`" : "expected `,` or `]`", pos_);
    return Next::kFault;
  }
  ++pos_;
  return Next::kClosed;
}

bool JsonScanner::any_value(std::size_t depth, JsonValue& value) {
  skip_blanks();
  if (at_end()) return fail_bool("EOF while parsing a value", pos_);
  // Set after the blanks, so start and end enclose the bare token. The end is meaningful only when
  // the result is true.
  value.start = pos_;
  const unsigned char c = peek();
  bool ok = false;
  if (c == '{' || c == '[') {
    // The opening bracket is still unread here, so the fault points at the container that goes too
    // deep.
    if (depth + 1 > kMaxDepth) return fail_bool("recursion limit exceeded", pos_);
    value.kind = c == '{' ? JsonKind::kObject : JsonKind::kArray;
    ok = c == '{' ? object_value(depth + 1) : array_value(depth + 1);
  } else if (c == '"') {
    value.kind = JsonKind::kString;
    bool escaped = false;
    ok = string_token(escaped);
  } else if (c == '-' || (c >= '0' && c <= '9')) {
    ok = number_token(value.kind);
  } else if (c == 't' || c == 'f' || c == 'n') {
    value.kind = c == 'n' ? JsonKind::kNull : JsonKind::kBool;
    ok = literal(c == 't' ? "true" : c == 'f' ? "false" : "null");
  } else {
    return fail_bool("expected value", pos_);
  }
  value.end = pos_;
  return ok;
}

bool JsonScanner::object_value(std::size_t depth) {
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
    // Nested values are needed only for moving the cursor past them; their kind and range are
    // dropped.
    JsonValue ignored;
    if (!any_value(depth, ignored)) return false;
    const Next next = after_item('}');
    if (next == Next::kMore) continue;
    return next == Next::kClosed;
  }
}

bool JsonScanner::array_value(std::size_t depth) {
  ++pos_;
  skip_blanks();
  if (at_end()) return fail_bool("EOF while parsing a list", pos_);
  if (peek() == ']') {
    ++pos_;
    return true;
  }
  while (true) {
    JsonValue ignored;
    if (!any_value(depth, ignored)) return false;
    const Next next = after_item(']');
    if (next == Next::kMore) continue;
    return next == Next::kClosed;
  }
}

// Checks the word alone, not what follows: in "nullx" the "x" is left for the caller to refuse.
// Text that stops early, such as "nul", is an EOF fault.
bool JsonScanner::literal(std::string_view word) {
  for (char expected : word) {
    if (at_end()) return fail_bool("EOF while parsing a value", pos_);
    if (text_[pos_] != expected) return fail_bool("expected ident", pos_);
    ++pos_;
  }
  return true;
}

// False means that no digit was found and the cursor has not moved.
bool JsonScanner::digits() {
  const std::size_t first = pos_;
  while (!at_end() && peek() >= '0' && peek() <= '9') ++pos_;
  return pos_ > first;
}

// The kind follows the spelling, not the value: "-0" is kNegative, and "1e5" is kFloat although it
// is a whole number.
bool JsonScanner::number_token(JsonKind& kind) {
  kind = JsonKind::kInteger;
  if (peek() == '-') {
    kind = JsonKind::kNegative;
    ++pos_;
    if (at_end()) return fail_bool("EOF while parsing a value", pos_);
  }
  // A leading zero stands alone. In "012" the number ends after "0", and the caller then faults on
  // the "1".
  if (peek() == '0') {
    ++pos_;
  } else if (!digits()) {
    return fail_bool("invalid number", pos_);
  }
  if (!at_end() && peek() == '.') {
    kind = JsonKind::kFloat;
    ++pos_;
    if (at_end()) return fail_bool("EOF while parsing a value", pos_);
    if (!digits()) return fail_bool("invalid number", pos_);
  }
  if (!at_end() && (peek() == 'e' || peek() == 'E')) {
    kind = JsonKind::kFloat;
    ++pos_;
    if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
    if (at_end()) return fail_bool("EOF while parsing a value", pos_);
    if (!digits()) return fail_bool("invalid number", pos_);
  }
  return true;
}

int JsonScanner::hex_digit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Validates without decoding and leaves the cursor after the closing quote. `escaped` is only ever
// set to true, so the caller must start it at false.
bool JsonScanner::string_token(bool& escaped) {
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
      // Passing the count of bytes left keeps the check of a sequence within the text; a length of
      // 0 is treated as malformed.
      const std::size_t length = text::utf8_sequence_length(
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
      // The cursor starts on the "u" and ends on the fourth hex digit, hence the extra step after
      // the loop.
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
  // UTF-8 continuation bytes (10xxxxxx) are not counted, so a two-byte character advances the
  // column by one.
  for (std::size_t i = line_start; i < offset && i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
  return {line, column};
}

}  // namespace tessmarch::story_map_store::detail

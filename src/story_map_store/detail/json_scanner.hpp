// A one-pass JSON syntax check that builds no tree: the envelope reader walks the
// top level itself and hands every nested value to this scanner. It stops at the
// first fault and keeps the offset of the character that caused it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tessmarch::story_map_store::detail {

enum class JsonKind { kNull, kBool, kInteger, kNegative, kFloat, kString, kObject, kArray };

struct JsonValue {
  JsonKind kind = JsonKind::kNull;
  std::size_t start = 0;
  std::size_t end = 0;  // one past the value's last character
};

class JsonScanner {
 public:
  explicit JsonScanner(std::string_view text) : text_(text) {}

  const std::string& message() const { return message_; }
  std::size_t fault_offset() const { return fault_; }

 protected:
  bool at_end() const { return pos_ >= text_.size(); }
  unsigned char peek() const { return static_cast<unsigned char>(text_[pos_]); }
  std::nullopt_t fail(std::string message, std::size_t offset);
  bool fail_bool(std::string message, std::size_t offset);
  void skip_blanks();
  bool colon();
  // What follows a member of an object or an element of a list: a comma, when
  // more follow, or the closing `close`, which is consumed.
  enum class Next { kMore, kClosed, kFault };
  Next after_item(char close);
  // Any JSON value at `depth` (the top level is 0); too deep a nesting is a fault.
  bool any_value(std::size_t depth, JsonValue& value);
  // A string from its opening quote; `escaped` tells whether it held an escape.
  bool string_token(bool& escaped);
  static int hex_digit(unsigned char c);

  std::string_view text_;
  std::size_t pos_ = 0;

 private:
  bool object_value(std::size_t depth);
  bool array_value(std::size_t depth);
  bool literal(std::string_view word);
  bool digits();
  bool number_token(JsonKind& kind);

  std::string message_;
  std::size_t fault_ = 0;
};

// 1-based line and column (in characters) of the byte at `offset`; an offset at
// the end of the text names the place just after its last character.
std::pair<std::size_t, std::size_t> line_and_column(std::string_view text, std::size_t offset);

}  // namespace tessmarch::story_map_store::detail

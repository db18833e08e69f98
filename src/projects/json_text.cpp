#include "projects/json_text.hpp"

#include <fmt/format.h>

namespace tessmarch::projects {

std::pair<std::size_t, std::size_t> line_and_column(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

std::string reader_message(std::string_view what) {
  if (what.starts_with("[json.exception.")) {
    auto end = what.find("] ");
    if (end != std::string_view::npos) what.remove_prefix(end + 2);
  }
  // "parse error at line 1, column 5: syntax error ..." keeps only the cause: the
  // position is added in our own form.
  if (what.starts_with("parse error")) {
    auto colon = what.find(": ");
    if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
  }
  return std::string(what);
}

namespace {

// The offset of the first bracket that opens level kMaxJsonDepth + 1, if any.
// Strings are skipped so that brackets inside them do not count.
std::optional<std::size_t> too_deep_at(std::string_view text) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace

Result<nlohmann::json> parse_json_text(std::string_view text) {
  if (auto at = too_deep_at(text)) {
    auto [line, column] = line_and_column(text, *at);
    return Error(fmt::format(kJsonReaderError, "recursion limit exceeded", line, column));
  }
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // `byte` is 1-based: the byte the reader stopped at.
    auto [line, column] = line_and_column(text, e.byte == 0 ? 0 : e.byte - 1);
    return Error(fmt::format(kJsonReaderError, reader_message(e.what()), line, column));
  } catch (const std::exception& e) {
    return Error(fmt::format(kJsonReaderError, reader_message(e.what()), 1, 1));
  }
}

}  // namespace tessmarch::projects

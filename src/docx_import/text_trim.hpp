// White space as Unicode's White_Space property names it, in UTF-8, and trimming by it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace tessmarch::docx_import {

// The length of the Unicode White_Space character that starts at `i`, or 0.
inline std::size_t space_at(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  if (c == 0xC2 && i + 1 < s.size() && (byte(i + 1) == 0x85 || byte(i + 1) == 0xA0)) return 2;
  if (i + 2 >= s.size()) return 0;
  unsigned char c1 = byte(i + 1), c2 = byte(i + 2);
  if (c == 0xE1 && c1 == 0x9A && c2 == 0x80) return 3;  // U+1680
  if (c == 0xE2 && c1 == 0x80 && ((c2 >= 0x80 && c2 <= 0x8A) || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF)) return 3;
  if (c == 0xE2 && c1 == 0x81 && c2 == 0x9F) return 3;  // U+205F
  if (c == 0xE3 && c1 == 0x80 && c2 == 0x80) return 3;  // U+3000
  return 0;
}

// The length of the White_Space character that ends just before `end`, or 0.
inline std::size_t space_before(std::string_view s, std::size_t end) {
  for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
    std::size_t start = end - length;
    if (length > 1 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) continue;
    if (space_at(s, start) == length) return length;
  }
  return 0;
}

// Where the text between leading and trailing white space begins and ends.
inline std::pair<std::size_t, std::size_t> core_bounds(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    auto n = space_at(text, begin);
    if (n == 0) break;
    begin += n;
  }
  std::size_t end = text.size();
  while (end > begin) {
    auto n = space_before(text, end);
    if (n == 0) break;
    end -= n;
  }
  return {begin, end};
}

inline std::string trim(std::string_view text) {
  auto [begin, end] = core_bounds(text);
  return std::string(text.substr(begin, end - begin));
}

}  // namespace tessmarch::docx_import

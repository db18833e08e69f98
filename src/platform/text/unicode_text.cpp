/*
 * Works on UTF-8 text through utf8proc. Trimming and lower-casing step through the text with
 * next_code_point, whose -1 marks a byte that is not UTF-8, so each can keep such bytes;
 * composition hands the whole text to the library in one call.
 */
#include "platform/text/unicode_text.hpp"

#include <utf8proc.h>

#include <cstdlib>

namespace tessmarch::text {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

long next_code_point(std::string_view text, std::size_t& pos) {
  utf8proc_int32_t cp = -1;
  auto used = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                               static_cast<utf8proc_ssize_t>(text.size() - pos), &cp);
  // Moving on by one byte after a failure keeps the callers' loops advancing through damaged text.
  if (used <= 0) {
    pos += 1;
    return -1;
  }
  pos += static_cast<std::size_t>(used);
  return cp;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    long cp = next_code_point(text, next);
    if (cp < 0 || !is_white_space(static_cast<char32_t>(cp))) break;
    begin = next;
  }
  // The end moves past each code point that is not white space, so it stops after the last of
  // them. For " a b " begin is 1 and end goes to 2, then 4, which keeps the inner space. Text of
  // white space alone leaves end equal to begin, and the result is empty.
  std::size_t end = begin;
  for (std::size_t pos = begin; pos < text.size();) {
    long cp = next_code_point(text, pos);
    if (cp < 0 || !is_white_space(static_cast<char32_t>(cp))) end = pos;
  }
  return text.substr(begin, end - begin);
}

std::string to_lower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t start = pos;
    long cp = next_code_point(text, pos);
    if (cp < 0) {
      out.append(text.substr(start, pos - start));
      continue;
    }
    // Four bytes hold the longest UTF-8 sequence. The lower-case form may differ in length from
    // the original, so the reservation above is only an estimate.
    utf8proc_uint8_t buffer[4];
    auto length = utf8proc_encode_char(utf8proc_tolower(static_cast<utf8proc_int32_t>(cp)), buffer);
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
  }
  return out;
}

std::string to_nfc(std::string_view text) {
  utf8proc_uint8_t* mapped = nullptr;
  auto length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                             static_cast<utf8proc_ssize_t>(text.size()), &mapped,
                             static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  if (length < 0) return std::string(text);
  std::string out(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
  // utf8proc_map allocates its result with malloc and leaves it to the caller to free.
  std::free(mapped);
  return out;
}

bool is_letter_or_digit(char32_t c) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
      return true;
    default:
      return false;
  }
}

}  // namespace tessmarch::text

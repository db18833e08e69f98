/*
 * Brings texts and paths to one comparable form and decides from them whether a media file is in
 * use. Path splitting and token search compare plain bytes, so their input must already have gone
 * through reference_key. The final test puts the asset's own path through the same steps, which is
 * why both sides can be matched by simple set lookups.
 */
#include "asset_cleanup/references.hpp"

#include <vector>

#include "platform/text/unicode_text.hpp"

namespace tessmarch::asset_cleanup {

namespace {

// In UTF-8, bytes of the form 10xxxxxx continue a character and do not begin one.
bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point that ends just before `pos`.
long code_point_before(std::string_view text, std::size_t pos) {
  // `pos` must be above 0, as the loop steps back before it tests. It goes back four bytes at
  // most, the longest UTF-8 sequence.
  std::size_t start = pos;
  do {
    --start;
  } while (start > 0 && pos - start < 4 && is_continuation(static_cast<unsigned char>(text[start])));
  std::size_t at = start;
  return text::next_code_point(text, at);
}

bool letter_or_digit(long code_point) {
  return code_point >= 0 && text::is_letter_or_digit(static_cast<char32_t>(code_point));
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string reference_key(std::string_view text) {
  std::string slashed(text);
  for (char& c : slashed)
    if (c == '\\') c = '/';
  // Composing comes last, so the key is in NFC whatever lower-casing leaves behind.
  return text::to_nfc(text::to_lower(slashed));
}

std::optional<std::string> normalize_reference_path(std::string_view key) {
  std::vector<std::string_view> segments;
  std::size_t start = 0;
  for (;;) {
    const auto slash = key.find('/', start);
    const auto segment = key.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // "a/b/../c" gives "a/c", while "a/../../b" gives nothing because the second ".." has no
    // segment left to remove.
    if (segment == "..") {
      if (segments.empty()) return std::nullopt;
      segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (segments.empty()) return std::nullopt;
  std::string out;
  for (const auto& segment : segments) {
    if (!out.empty()) out.push_back('/');
    out.append(segment);
  }
  return out;
}

void collect_file_name_tokens(std::string_view text, std::unordered_set<std::string>& names) {
  for (std::size_t dot = text.find('.'); dot != std::string_view::npos; dot = text.find('.', dot + 1)) {
    std::size_t end = 0;
    for (auto extension : kCleanableExtensions) {
      if (text.compare(dot + 1, extension.size(), extension) != 0) continue;
      const std::size_t after = dot + 1 + extension.size();
      if (after < text.size()) {
        std::size_t at = after;
        // An extension that runs on into a letter or digit is not the whole one: in "x.tiff",
        // "tif" is followed by "f" and passed over, and "tiff" matches later.
        if (letter_or_digit(text::next_code_point(text, at))) continue;
      }
      end = after;
      break;
    }
    if (end == 0) continue;
    // A dot at 300 gives a start of 45. That may fall inside a character, so the start then moves
    // on to the next boundary.
    std::size_t start = dot > kMaxTokenBytesBeforeDot ? dot - kMaxTokenBytesBeforeDot : 0;
    while (start < dot && is_continuation(static_cast<unsigned char>(text[start]))) ++start;
    const auto cut = text.substr(start, dot - start).find_last_of("/\r\n");
    if (cut != std::string_view::npos) start += cut + 1;
    names.emplace(text.substr(start, end - start));
    // Text before a name may be prose or markup, so each possible beginning is added:
    // "![x](a.png)" yields "a.png" among longer tails.
    for (std::size_t pos = start + 1; pos < dot; ++pos) {
      if (is_continuation(static_cast<unsigned char>(text[pos]))) continue;
      if (!letter_or_digit(code_point_before(text, pos))) names.emplace(text.substr(pos, end - pos));
    }
  }
}

bool is_cleanable_asset(std::string_view path) {
  const auto slash = path.find_last_of('/');
  const auto name = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return false;
  std::string extension;
  for (char c : name.substr(dot + 1)) extension.push_back(ascii_lower(c));
  for (auto known : kCleanableExtensions)
    if (extension == known) return true;
  return false;
}

bool is_asset_referenced(const ProjectReferences& references, std::string_view relative_path) {
  const auto key = reference_key(relative_path);
  if (auto path = normalize_reference_path(key); path && references.paths.count(*path)) return true;
  const auto slash = key.rfind('/');
  // The name alone is enough, so a file of the same name in another folder also counts as used.
  return references.names.count(slash == std::string::npos ? key : key.substr(slash + 1)) != 0;
}

}  // namespace tessmarch::asset_cleanup

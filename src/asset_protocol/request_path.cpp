/*
 * Turns a request URL into an absolute file path or a refusal status. The URL is cut down to its
 * path while still encoded, then decoded once, and the checks run on the decoded bytes, the same
 * string that is returned. No file is touched here.
 */
#include "asset_protocol/request_path.hpp"

namespace tessmarch::asset_protocol {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path part of a URL: after the authority of "scheme://authority", up to the
// query or fragment.
std::string_view url_path(std::string_view uri) {
  auto colon = uri.find(':');
  auto rest = colon == std::string_view::npos ? uri : uri.substr(colon + 1);
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    auto authority_end = rest.find_first_of("/?#");
    rest = authority_end == std::string_view::npos ? std::string_view{} : rest.substr(authority_end);
  }
  return rest.substr(0, rest.find_first_of("?#"));
}

// Compares whole parts between slashes, so "/a/../b" is caught while "/a..b" passes.
bool has_parent_part(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape cut short by the end of the text, such as "%4", fails the length test and is
    // copied as it stands.
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto c = static_cast<unsigned char>(bytes[i]);
    std::size_t extra = 0;
    char32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xc2 && c <= 0xdf) {
      extra = 1;
      code = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
      extra = 2;
      code = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      extra = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    // The sequence must fit in what is left, or the loop below would read past the end.
    if (i + extra >= bytes.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xc0) != 0x80) return false;
      // Each following byte adds six bits: C3 A9 starts as 0x03 and becomes 0xE9.
      code = (code << 6) | (next & 0x3f);
    }
    // Overlong forms, surrogates and values past U+10FFFF.
    if ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) || (code >= 0xd800 && code <= 0xdfff) ||
        code > 0x10ffff)
      return false;
    i += extra + 1;
  }
  return true;
}

std::variant<std::string, PathRefusal> requested_file_path(std::string_view uri) {
  auto path = url_path(uri);
  // Only one slash goes, so the file path must bring its own: "/%2Fhome%2Fa.png" becomes
  // "/home/a.png", while "/home/a.png" becomes relative and is refused.
  if (path.starts_with('/')) path.remove_prefix(1);
  auto decoded = percent_decode(path);
  if (!is_valid_utf8(decoded)) return PathRefusal{400};
  // Tested after decoding, so that "%2E%2E" and "%00" are seen as what they become.
  if (decoded.empty() || decoded.front() != '/' || decoded.find('\0') != std::string::npos ||
      has_parent_part(decoded))
    return PathRefusal{403};
  return decoded;
}

}  // namespace tessmarch::asset_protocol

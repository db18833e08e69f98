/*
 * Checks and builds request addresses through libcurl's URL parser, and screens header values byte
 * by byte. Each address function parses its text into a handle that frees itself, then reads or
 * replaces single parts of it. Nothing is kept between calls, and a text that does not parse
 * yields false or nullopt.
 */
#include "platform/http/request.hpp"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <memory>

namespace tessmarch::http {

namespace {

using Url = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// Yields an empty pointer when the text does not parse. The view is copied first because libcurl
// needs a terminated string. With flags of 0, a text without a scheme is refused, as is a scheme
// libcurl does not support.
Url parse(std::string_view url, unsigned int flags) {
  Url parsed(curl_url(), curl_url_cleanup);
  if (!parsed) return parsed;
  std::string text(url);
  if (curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), flags) != CURLUE_OK) parsed.reset();
  return parsed;
}

std::optional<std::string> part(CURLU* url, CURLUPart which) {
  char* text = nullptr;
  if (curl_url_get(url, which, &text, 0) != CURLUE_OK) return std::nullopt;
  std::string out(text);
  curl_free(text);
  return out;
}

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

bool is_loopback_host(std::string host) {
  host = lower(std::move(host));
  if (host == "localhost" || host == "[::1]") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) != 1) return false;
  return (ntohl(v4.s_addr) >> 24) == 127;
}

// The characters that may stand in a path segment as they are.
bool is_segment_char(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '-': case '.': case '_': case '~': case '!': case '$': case '&': case '\'': case '(': case ')':
    case '*': case '+': case ',': case ';': case '=': case ':': case '@':
      return true;
    default:
      return false;
  }
}

// Works on bytes, so a character of several UTF-8 bytes becomes several escapes. "a/b" gives
// "a%2Fb", since "/" is 0x2F. A "%" is escaped as well ("50%" gives "50%25"), so the segment must
// come in unencoded.
std::string encode_segment(std::string_view segment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // A segment of only dots would walk the path instead of naming something in it.
  const bool dots = segment == "." || segment == "..";
  std::string out;
  for (unsigned char c : segment) {
    if (is_segment_char(c) && !dots) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace

bool header_value_is_sendable(std::string_view value) {
  // The bytes must be unsigned: as negative chars, those from 128 up would fall below 32 and UTF-8
  // text would be refused.
  for (unsigned char c : value) {
    if (c == '\t') continue;
    if (c < 32 || c == 127) return false;
  }
  return true;
}

bool url_is_sendable(std::string_view url) {
  auto parsed = parse(url, 0);
  if (!parsed) return false;
  auto scheme = part(parsed.get(), CURLUPART_SCHEME);
  return scheme && (*scheme == "http" || *scheme == "https");
}

bool may_carry_credentials(std::string_view url) {
  auto parsed = parse(url, 0);
  if (!parsed) return false;
  auto scheme = part(parsed.get(), CURLUPART_SCHEME);
  if (!scheme) return false;
  if (*scheme == "https") return true;
  if (*scheme != "http") return false;
  auto host = part(parsed.get(), CURLUPART_HOST);
  return host && is_loopback_host(*host);
}

std::optional<std::string> with_path_segment(std::string_view url, std::string_view segment) {
  auto parsed = parse(url, CURLU_NON_SUPPORT_SCHEME);
  if (!parsed) return std::nullopt;
  auto path = part(parsed.get(), CURLUPART_PATH);
  if (!path) return std::nullopt;
  // Both "/v1" and "/v1/" extended by "models" give "/v1/models".
  auto extended = *path + (path->ends_with('/') ? "" : "/") + encode_segment(segment);
  if (curl_url_set(parsed.get(), CURLUPART_PATH, extended.c_str(), 0) != CURLUE_OK) return std::nullopt;
  return part(parsed.get(), CURLUPART_URL);
}

std::optional<std::string> resolve_location(std::string_view base, std::string_view location) {
  // Any scheme is parsed, so that the caller can refuse it by name.
  auto parsed = parse(base, CURLU_NON_SUPPORT_SCHEME);
  if (!parsed) return std::nullopt;
  std::string text(location);
  // Setting a URL on a handle that already holds one resolves it against the old one: path "/a/b"
  // with location "c" leads to "/a/c".
  if (curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return std::nullopt;
  return part(parsed.get(), CURLUPART_URL);
}

}  // namespace tessmarch::http

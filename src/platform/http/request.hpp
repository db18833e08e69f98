// An HTTP request as the program's callers describe it, and the checks it must
// pass before any byte of it is sent.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessmarch::http {

struct Header {
  std::string name;
  std::string value;
};

struct Request {
  std::string method = "GET";
  std::string url;
  std::vector<Header> headers;  // sent in this order
  std::string body;             // sent only with POST
};

// A value may hold a tab but no other control byte: a line break pasted into a key
// must never split into a second header or end the head early.
bool header_value_is_sendable(std::string_view value);

// Only absolute http and https addresses are ever requested.
bool url_is_sendable(std::string_view url);

// Credentials go only over https, or over plain http to this machine (127.0.0.0/8,
// ::1, "localhost"); false for every other address, and for one that is not an
// absolute http or https address at all.
bool may_carry_credentials(std::string_view url);

// `url` with `segment` appended to its path as one more segment, percent-encoded
// so that no character of it (a "/", "?", "#", a "." or ".." segment) changes which
// path is addressed; nullopt when `url` is not an absolute address with a path.
std::optional<std::string> with_path_segment(std::string_view url, std::string_view segment);

// Where a redirect's Location (absolute or relative) leads from `base`; nullopt
// when it cannot be resolved.
std::optional<std::string> resolve_location(std::string_view base, std::string_view location);

}  // namespace tessmarch::http

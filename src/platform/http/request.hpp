// An HTTP request as the program's callers describe it, and the checks it must
// pass before any byte of it is sent.
#pragma once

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

}  // namespace tessmarch::http

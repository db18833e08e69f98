/*
 * Assembles complete replies in memory. The base reply takes the status, the body and the fixed
 * headers; the two error replies call it first and then add the headers their status needs.
 * Nothing is sent here: the caller receives the reply by value.
 */
#include "asset_protocol/media_response.hpp"

#include <cassert>
#include <string>

namespace tessmarch::asset_protocol {

// Line breaks, other control characters, DEL and bytes from 0x80 up are refused, so an accepted
// value cannot end its header and begin another. An empty value passes.
bool is_valid_header_value(std::string_view value) {
  for (unsigned char c : value)
    if (!(c == '\t' || (c >= 0x20 && c <= 0x7e))) return false;
  return true;
}

shell::UriResponse media_response(std::string_view origin, int status, shell::UriBody body) {
  assert(is_valid_header_value(origin) && "valid asset response");
  shell::UriResponse response;
  response.status = status;
  response.headers["access-control-allow-origin"] = std::string(origin);
  response.headers["cache-control"] = "no-store";
  response.headers["x-content-type-options"] = "nosniff";
  response.headers["content-security-policy"] = kMediaContentSecurityPolicy;
  response.body = std::move(body);
  return response;
}

shell::UriResponse media_unavailable_response(std::string_view origin, int status) {
  std::string_view text = kNotAvailableText;
  auto response = media_response(origin, status, {text.begin(), text.end()});
  response.headers["retry-after"] = "1";
  return response;
}

shell::UriResponse range_not_satisfiable_response(std::string_view origin, std::uint64_t size) {
  auto response = media_response(origin, 416);
  response.headers["content-range"] = "bytes */" + std::to_string(size);
  // The page is on another origin: without this a reader asking past the end never learns the size.
  response.headers["access-control-expose-headers"] = "content-range";
  return response;
}

}  // namespace tessmarch::asset_protocol

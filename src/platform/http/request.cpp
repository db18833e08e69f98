#include "platform/http/request.hpp"

#include <curl/curl.h>

#include <memory>

namespace tessmarch::http {

bool header_value_is_sendable(std::string_view value) {
  for (unsigned char c : value) {
    if (c == '\t') continue;
    if (c < 32 || c == 127) return false;
  }
  return true;
}

bool url_is_sendable(std::string_view url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
  if (!parsed) return false;
  std::string text(url);
  if (curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return false;
  char* scheme = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return false;
  std::string_view s(scheme);
  bool ok = s == "http" || s == "https";
  curl_free(scheme);
  return ok;
}

}  // namespace tessmarch::http

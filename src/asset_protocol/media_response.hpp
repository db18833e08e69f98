// The replies of the asset protocol: every one starts from media_response, so each
// carries the allowed origin and the headers that keep a served file from ever
// running as a page of the application.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/shell/uri_scheme.hpp"

namespace tessmarch::asset_protocol {

inline constexpr char kNotAvailableText[] =
    "This media file is not available yet. Retry when it is available locally.";
// A file of the asset folder is data, never a page: no scripts, no plugins, no
// frames, and a sandbox with an opaque origin if it is ever opened as a document.
inline constexpr char kMediaContentSecurityPolicy[] =
    "default-src 'none'; img-src asset: data:; media-src asset:; style-src 'unsafe-inline'; sandbox";

// Status, `access-control-allow-origin`, `cache-control: no-store`, the two
// protective headers and the body. `origin` must be a valid header value.
shell::UriResponse media_response(std::string_view origin, int status, shell::UriBody body = {});

// 503 or 504 with the not-available text and `retry-after: 1`.
shell::UriResponse media_unavailable_response(std::string_view origin, int status);

// 416 with `content-range: bytes */<size>`, exposed to the page.
shell::UriResponse range_not_satisfiable_response(std::string_view origin, std::uint64_t size);

// Visible ASCII, blanks and tabs: what a header may carry.
bool is_valid_header_value(std::string_view value);

}  // namespace tessmarch::asset_protocol

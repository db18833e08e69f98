// The blocking half of a media request: check the path, read the file, name its
// type and build the reply, whole or in byte ranges.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/files/file_system.hpp"
#include "platform/shell/access_scopes.hpp"
#include "platform/shell/uri_scheme.hpp"

namespace tessmarch::asset_protocol {

inline constexpr std::uint64_t kMaxWholeFileBytes = 67'108'864;
inline constexpr char kLogTarget[] = "app_lib::asset_protocol";

// Every reply carries `origin` as the allowed origin. Runs on the blocking pool:
// it reads the file system. File-system failures are answered 404, 403 or 500 and
// logged as "Could not load media {path}: {error}".
shell::UriResponse load_media_response(const shell::UriRequest& request, std::string_view origin,
                                       const shell::AccessScope& scope,
                                       files::FileSystem& fs = files::real_file_system());

}  // namespace tessmarch::asset_protocol

// Per-user folders of the application, following the XDG base directories.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/result.hpp"

namespace tessmarch::paths {

// $XDG_DATA_HOME/<identifier>, default ~/.local/share/<identifier>.
Result<std::filesystem::path> app_data_dir(std::string_view identifier);
// $XDG_STATE_HOME/<identifier>/logs, default ~/.local/state/<identifier>/logs.
Result<std::filesystem::path> app_log_dir(std::string_view identifier);

}  // namespace tessmarch::paths

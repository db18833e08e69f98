// The content-security policy of the application's pages: scripts only from the
// application's origin (and the embedded scripts' hashes), no foreign frames.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app_config/identity.hpp"

namespace tessmarch::app_config {

// The policy text sent with every page; `script_hashes` are the 'sha256-…'
// sources of the embedded scripts, in the order given.
std::string content_security_policy(std::span<const std::string_view> script_hashes);

}  // namespace tessmarch::app_config

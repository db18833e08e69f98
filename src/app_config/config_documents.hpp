// The configuration files compiled into the program, parsed once on first use.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace tessmarch::app_config {

namespace detail {
extern const std::string_view kApplicationJson;
extern const std::string_view kWindowsJson;
extern const std::string_view kPermissionsJson;
}  // namespace detail

// config/application.json, config/windows.json and config/permissions.json. The
// texts are ours and checked by the tests, so a fault in them is a build fault:
// parsing throws.
const nlohmann::json& application_document();
const nlohmann::json& windows_document();
const nlohmann::json& permissions_document();

}  // namespace tessmarch::app_config

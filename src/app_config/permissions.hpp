// Which shell facilities the interface may call, and from which windows: the
// built-in permission catalogue and the one capability every window kind shares.
#pragma once

#include <string_view>

#include "platform/result.hpp"
#include "platform/shell/command_authority.hpp"

namespace tessmarch::app_config {

// The facilities of our shell, each operation with an allowing and a denying
// permission, and their default groups.
shell::PermissionCatalogue build_permission_catalogue();

// The capability of the application's own windows: every window kind gets the
// same operations and nothing is denied.
const shell::Capability& window_capability();

shell::CommandAuthority build_command_authority();

// The built-in authority's answer for a call from the application's own page.
bool is_facility_allowed(std::string_view window_label, std::string_view operation);
// The same with the refusal "Command {} not allowed by ACL".
Result<void> authorize_facility_call(std::string_view window_label, std::string_view operation, bool app_page);

}  // namespace tessmarch::app_config

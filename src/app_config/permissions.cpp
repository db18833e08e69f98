/*
 * Turns the permission and window documents into the authority that answers facility calls. Each
 * facility becomes a manifest of paired allow and deny permissions, and the resulting catalogue is
 * resolved against the one shared capability to give the table the authority is built with. The
 * two query functions share a single authority made on first use, while build_command_authority
 * makes a fresh one each time. A missing key in either document throws while building.
 */
#include "app_config/permissions.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "app_config/config_documents.hpp"

namespace tessmarch::app_config {

namespace {

// Only permission names get the hyphens: "read_text" is granted as "allow-read-text", while the
// operation lists keep "read_text".
std::string permission_suffix(std::string_view operation) {
  std::string out(operation);
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

// Only the operations that the interface calls are listed; everything else a
// shell might offer (clipboard HTML, logging, removing files, ...) is absent and
// therefore refused.
shell::FacilityManifest manifest_of(const nlohmann::json& facility) {
  shell::FacilityManifest manifest;
  for (const auto& entry : facility.at("operations")) {
    const auto& op = entry.get_ref<const std::string&>();
    auto suffix = permission_suffix(op);
    manifest.permissions.emplace("allow-" + suffix, shell::FacilityPermission{"allow-" + suffix, {op}, {}});
    manifest.permissions.emplace("deny-" + suffix, shell::FacilityPermission{"deny-" + suffix, {}, {op}});
  }
  shell::PermissionGroup group{"default", {}};
  for (const auto& member : facility.at("default")) group.members.push_back(member.get<std::string>());
  manifest.default_group = std::move(group);
  return manifest;
}

// Built on the first query, with initialisation safe across threads. If building throws, the next
// query tries again.
const shell::CommandAuthority& built_in_authority() {
  static const shell::CommandAuthority authority = build_command_authority();
  return authority;
}

}  // namespace

shell::PermissionCatalogue build_permission_catalogue() {
  shell::PermissionCatalogue catalogue;
  for (const auto& [key, facility] : permissions_document().at("facilities").items())
    catalogue.emplace(key, manifest_of(facility));
  return catalogue;
}

const shell::Capability& window_capability() {
  // Every window kind of config/windows.json gets the grants of config/permissions.json.
  static const shell::Capability capability{
      windows_document().at("kinds").get<std::vector<std::string>>(),
      permissions_document().at("granted").get<std::vector<std::string>>(),
  };
  return capability;
}

shell::CommandAuthority build_command_authority() {
  auto catalogue = build_permission_catalogue();
  // Resolving reads the catalogue, so it has to finish before the catalogue is moved into the
  // authority.
  auto table = shell::resolve_capability(catalogue, window_capability());
  return shell::CommandAuthority(std::move(catalogue), std::move(table));
}

// Passes true for app_page and drops the refusal text, so a caller that must judge other pages
// needs authorize_facility_call.
bool is_facility_allowed(std::string_view window_label, std::string_view operation) {
  return built_in_authority().authorize(operation, window_label, true).has_value();
}

Result<void> authorize_facility_call(std::string_view window_label, std::string_view operation, bool app_page) {
  return built_in_authority().authorize(operation, window_label, app_page);
}

}  // namespace tessmarch::app_config

#include "app_config/permissions.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>

namespace tessmarch::app_config {

namespace {

using Names = std::span<const std::string_view>;

struct FacilityDefinition {
  std::string_view key;
  Names operations;
  // Permission identifiers of this facility, or "<facility>:default" for the core bundle.
  Names default_members;
};

// Only the operations that the interface calls exist; everything else a shell
// might offer (clipboard HTML, logging, removing files, ...) is absent and
// therefore refused.
constexpr std::string_view kEventOps[] = {"emit", "emit_to"};
constexpr std::string_view kEventDefault[] = {"allow-emit", "allow-emit-to"};

constexpr std::string_view kWindowOps[] = {
    "available_monitors", "close",         "create",   "current_monitor", "destroy",
    "exists",             "geometry",      "inner_size", "labels",        "outer_position",
    "scale_factor",       "set_always_on_top", "set_focus", "set_position", "set_size",
    "set_title",          "show",          "title",    "unminimize",
};
// The window queries; every action is granted by name.
constexpr std::string_view kWindowDefault[] = {
    "allow-available-monitors", "allow-current-monitor", "allow-exists",         "allow-geometry", "allow-inner-size",
    "allow-labels",             "allow-outer-position",  "allow-scale-factor",   "allow-title",
};

constexpr std::string_view kFsOps[] = {"read_text_file", "unwatch", "watch", "write_text_file"};
constexpr std::string_view kFsDefault[] = {"allow-read-text-file"};

constexpr std::string_view kDialogOps[] = {"message", "open", "save"};
constexpr std::string_view kDialogDefault[] = {"allow-message", "allow-open", "allow-save"};

constexpr std::string_view kClipboardOps[] = {"read_image", "read_text", "write_image", "write_text"};

constexpr std::string_view kCoreDefault[] = {"event:default", "window:default"};

constexpr FacilityDefinition kFacilities[] = {
    {"clipboard", kClipboardOps, {}},
    {"core", {}, kCoreDefault},
    {"dialog", kDialogOps, kDialogDefault},
    {"event", kEventOps, kEventDefault},
    {"fs", kFsOps, kFsDefault},
    {"window", kWindowOps, kWindowDefault},
};

// The interface's eleven window kinds. `main` has no prefixed form and document
// windows only have one; the viewers exist for the main window and for others.
constexpr std::string_view kWindowPatterns[] = {
    "companion",       "companion-*",       "composition", "composition-*", "count-inspector",
    "count-inspector-*", "doc-*",           "export-preview", "export-preview-*", "main",
    "mermaid-preview", "mermaid-preview-*", "pdf-preview", "pdf-preview-*", "play",
    "play-*",          "plot",              "plot-*",      "story-graph",   "story-graph-*",
};

constexpr std::string_view kGrantedPermissions[] = {
    "core:default",
    "window:allow-close",
    "window:allow-create",
    "window:allow-set-always-on-top",
    "window:allow-set-focus",
    "window:allow-set-position",
    "window:allow-set-size",
    "window:allow-set-title",
    // Bringing a window forward shows and un-minimises it, and a parent destroys
    // its play and count-inspector windows.
    "window:allow-show",
    "window:allow-unminimize",
    "window:allow-destroy",
    "event:allow-emit-to",
    "fs:default",
    "fs:allow-write-text-file",
    "fs:allow-watch",
    "fs:allow-unwatch",
    "dialog:default",
    "dialog:allow-open",
    "dialog:allow-save",
    "clipboard:allow-read-text",
    "clipboard:allow-write-text",
    "clipboard:allow-read-image",
    "clipboard:allow-write-image",
};

std::string permission_suffix(std::string_view operation) {
  std::string out(operation);
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

shell::FacilityManifest manifest_of(const FacilityDefinition& facility) {
  shell::FacilityManifest manifest;
  for (auto op : facility.operations) {
    auto suffix = permission_suffix(op);
    manifest.permissions.emplace("allow-" + suffix, shell::FacilityPermission{"allow-" + suffix, {std::string(op)}, {}});
    manifest.permissions.emplace("deny-" + suffix, shell::FacilityPermission{"deny-" + suffix, {}, {std::string(op)}});
  }
  shell::PermissionGroup group{"default", {}};
  for (auto member : facility.default_members) group.members.emplace_back(member);
  manifest.default_group = std::move(group);
  return manifest;
}

const shell::CommandAuthority& built_in_authority() {
  static const shell::CommandAuthority authority = build_command_authority();
  return authority;
}

}  // namespace

shell::PermissionCatalogue build_permission_catalogue() {
  shell::PermissionCatalogue catalogue;
  for (const auto& facility : kFacilities) catalogue.emplace(std::string(facility.key), manifest_of(facility));
  return catalogue;
}

const shell::Capability& window_capability() {
  static const shell::Capability capability{
      {std::begin(kWindowPatterns), std::end(kWindowPatterns)},
      {std::begin(kGrantedPermissions), std::end(kGrantedPermissions)},
  };
  return capability;
}

shell::CommandAuthority build_command_authority() {
  auto catalogue = build_permission_catalogue();
  auto table = shell::resolve_capability(catalogue, window_capability());
  return shell::CommandAuthority(std::move(catalogue), std::move(table));
}

bool is_facility_allowed(std::string_view window_label, std::string_view operation) {
  return built_in_authority().authorize(operation, window_label, true).has_value();
}

Result<void> authorize_facility_call(std::string_view window_label, std::string_view operation, bool app_page) {
  return built_in_authority().authorize(operation, window_label, app_page);
}

}  // namespace tessmarch::app_config

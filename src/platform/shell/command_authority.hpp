// The shell's permission check for the facilities the interface calls directly:
// a catalogue of what each facility offers, a capability table of what the
// windows may call, and the authority that answers each call from both.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace tessmarch::shell {

// Allows and denies operations of one facility, by operation name.
struct FacilityPermission {
  std::string identifier;
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

// Members name permissions or groups of the same facility; a member written
// "<facility>:<identifier>" names one of another facility (the core bundle's).
struct PermissionGroup {
  std::string identifier;
  std::vector<std::string> members;
};

struct FacilityManifest {
  std::optional<PermissionGroup> default_group;
  std::map<std::string, FacilityPermission, std::less<>> permissions;
  std::map<std::string, PermissionGroup, std::less<>> groups;
};

// By facility key ("window", "fs", ...).
using PermissionCatalogue = std::map<std::string, FacilityManifest, std::less<>>;

// One grant of an operation: to pages of the application's own interface in
// windows whose label matches one of the patterns.
struct CommandGrant {
  std::shared_ptr<const std::vector<std::string>> window_patterns;
};

// Operation keys are "<facility>.<operation>", as the interface calls them.
struct CapabilityTable {
  std::map<std::string, std::vector<CommandGrant>, std::less<>> allowed;
  std::map<std::string, std::vector<CommandGrant>, std::less<>> denied;
};

// A capability: the window patterns it covers and the permissions it grants,
// each written "<facility>:<permission or group>" ("fs:default").
struct Capability {
  std::vector<std::string> window_patterns;
  std::vector<std::string> permissions;
};

// Resolves a capability against the catalogue into the table of operations.
// A name the catalogue does not hold is a programming error: it asserts.
CapabilityTable resolve_capability(const PermissionCatalogue& catalogue, const Capability& capability);

// `*` matches any run of characters (also empty); everything else matches only
// itself, case-sensitively; the whole label must match.
bool label_matches(std::string_view pattern, std::string_view label);

inline constexpr char kNotAllowedByAcl[] = "Command {} not allowed by ACL";

class CommandAuthority {
 public:
  CommandAuthority() = default;
  CommandAuthority(PermissionCatalogue catalogue, CapabilityTable table)
      : catalogue_(std::move(catalogue)), table_(std::move(table)) {}

  // Allowed when the page is the application's own, nothing denies the call and a
  // grant of the operation covers the window. Otherwise "Command {} not allowed
  // by ACL" with the operation key. Any thread.
  Result<void> authorize(std::string_view operation, std::string_view window_label, bool app_page) const;

  const PermissionCatalogue& catalogue() const { return catalogue_; }
  const CapabilityTable& table() const { return table_; }

 private:
  PermissionCatalogue catalogue_;
  CapabilityTable table_;
};

}  // namespace tessmarch::shell

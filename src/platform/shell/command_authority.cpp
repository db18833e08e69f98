/*
 * Turns a capability into a table of operation keys and answers calls from that table.
 * resolve_capability splits each permission reference, lets Resolver expand groups down to single
 * permissions, and files the resulting keys as allowed or denied together with the capability's
 * window patterns. authorize then consults only the table, not the catalogue, and refuses what the
 * table does not allow, so a default-built authority refuses every call.
 */
#include "platform/shell/command_authority.hpp"

#include <cassert>

#include <fmt/format.h>

namespace tessmarch::shell {

namespace {

struct Resolved {
  std::vector<std::string> allow;  // operation keys, once per granting permission
  std::vector<std::string> deny;
};

// Splits at the first colon. The views point into `reference`, so its string must outlive them.
std::pair<std::string_view, std::string_view> split_reference(std::string_view reference) {
  auto colon = reference.find(':');
  assert(colon != std::string_view::npos && "a capability names permissions as <facility>:<identifier>");
  return {reference.substr(0, colon), reference.substr(colon + 1)};
}

class Resolver {
 public:
  explicit Resolver(const PermissionCatalogue& catalogue) : catalogue_(catalogue) {}

  void add(std::string_view facility, std::string_view identifier, Resolved& out, int depth = 0) {
    // The catalogue is constant data; a cycle in it is a programming error.
    assert(depth < 16 && "permission groups nest too deeply");
    auto manifest = catalogue_.find(facility);
    assert(manifest != catalogue_.end() && "capability names an unknown facility");
    const auto& m = manifest->second;
    // Tested first, so a permission or group stored under the name "default" is not reached by it.
    // Below, a permission wins over a group of the same name.
    if (identifier == "default") {
      assert(m.default_group && "facility has no default group");
      return add_members(facility, *m.default_group, out, depth);
    }
    if (auto p = m.permissions.find(identifier); p != m.permissions.end()) {
      for (const auto& op : p->second.allow) out.allow.push_back(fmt::format("{}.{}", facility, op));
      for (const auto& op : p->second.deny) out.deny.push_back(fmt::format("{}.{}", facility, op));
      return;
    }
    auto g = m.groups.find(identifier);
    assert(g != m.groups.end() && "capability names an unknown permission");
    if (g != m.groups.end()) add_members(facility, g->second, out, depth);
  }

 private:
  void add_members(std::string_view facility, const PermissionGroup& group, Resolved& out, int depth) {
    for (const auto& member : group.members) {
      // A member such as "window:default" continues the search under "window"; a bare name stays
      // in the current facility. Either way the depth grows by one, which is what the assert in
      // add limits.
      if (member.find(':') != std::string::npos) {
        auto [other, id] = split_reference(member);
        add(other, id, out, depth + 1);
      } else {
        add(facility, member, out, depth + 1);
      }
    }
  }

  const PermissionCatalogue& catalogue_;
};

bool matches_from(std::string_view pattern, std::string_view label) {
  // Iterative wildcard match with one backtrack point: linear in practice.
  std::size_t p = 0, l = 0, star = std::string_view::npos, resume = 0;
  while (l < label.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // Only the latest star is remembered, and it first matches nothing. On a mismatch it takes
      // in one more character and matching resumes after it: "a*c" on "abcc" tries the c at index
      // 2, finds a character left over, and goes back to succeed with the c at index 3.
      star = p++;
      resume = l;
    } else if (p < pattern.size() && pattern[p] == label[l]) {
      ++p;
      ++l;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      l = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool any_grant_covers(const std::vector<CommandGrant>& grants, std::string_view label) {
  for (const auto& grant : grants)
    for (const auto& pattern : *grant.window_patterns)
      if (label_matches(pattern, label)) return true;
  return false;
}

}  // namespace

bool label_matches(std::string_view pattern, std::string_view label) { return matches_from(pattern, label); }

CapabilityTable resolve_capability(const PermissionCatalogue& catalogue, const Capability& capability) {
  // One copy shared by every grant, so the table does not depend on the capability's lifetime.
  auto patterns = std::make_shared<const std::vector<std::string>>(capability.window_patterns);
  Resolver resolver(catalogue);
  CapabilityTable table;
  for (const auto& reference : capability.permissions) {
    auto [facility, identifier] = split_reference(reference);
    Resolved resolved;
    resolver.add(facility, identifier, resolved);
    for (const auto& key : resolved.allow) table.allowed[key].push_back({patterns});
    for (const auto& key : resolved.deny) table.denied[key].push_back({patterns});
  }
  return table;
}

Result<void> CommandAuthority::authorize(std::string_view operation, std::string_view window_label,
                                         bool app_page) const {
  auto refused = [&] { return Error(fmt::format(kNotAllowedByAcl, operation)); };
  if (!app_page) return refused();
  // Denials are looked up first, so one matching denial beats any number of grants, but only in
  // windows its patterns cover.
  if (auto denied = table_.denied.find(operation);
      denied != table_.denied.end() && any_grant_covers(denied->second, window_label))
    return refused();
  auto allowed = table_.allowed.find(operation);
  if (allowed == table_.allowed.end() || !any_grant_covers(allowed->second, window_label)) return refused();
  return ok();
}

}  // namespace tessmarch::shell

#include "app_config/content_security.hpp"

namespace tessmarch::app_config {

namespace {

struct Directive {
  std::string_view name;
  std::string_view sources;
};

// Media comes from the `asset` protocol; remote images in cards come over https.
// Styles may be inline: the diagram and mathematics renderers write style elements.
constexpr Directive kDirectives[] = {
    {"default-src", "'self'"},
    {"script-src", "'self'"},
    {"worker-src", "'self'"},
    {"style-src", "'self' 'unsafe-inline'"},
    {"img-src", "'self' asset: data: blob: https:"},
    {"media-src", "'self' asset: data: blob:"},
    {"font-src", "'self' data:"},
    {"connect-src", "'self' asset: data: blob:"},
    {"frame-src", "'self'"},
    {"child-src", "'self'"},
    {"frame-ancestors", "'self'"},
    {"object-src", "'none'"},
    {"base-uri", "'self'"},
    {"form-action", "'self'"},
};

}  // namespace

std::string content_security_policy(std::span<const std::string_view> script_hashes) {
  std::string policy;
  for (const auto& directive : kDirectives) {
    if (!policy.empty()) policy += "; ";
    policy.append(directive.name).append(" ").append(directive.sources);
    if (directive.name == "script-src")
      for (auto hash : script_hashes) policy.append(" ").append(hash);
  }
  return policy;
}

}  // namespace tessmarch::app_config

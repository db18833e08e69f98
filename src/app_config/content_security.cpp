#include "app_config/content_security.hpp"

#include "app_config/config_documents.hpp"

namespace tessmarch::app_config {

// The directives are config/application.json's, in its order; media comes from the
// `asset` protocol and styles may be inline (the diagram and mathematics renderers
// write style elements).
std::string content_security_policy(std::span<const std::string_view> script_hashes) {
  std::string policy;
  for (const auto& directive : application_document().at("contentSecurityPolicy")) {
    const auto& name = directive.at(0).get_ref<const std::string&>();
    if (!policy.empty()) policy += "; ";
    policy.append(name).append(" ").append(directive.at(1).get_ref<const std::string&>());
    if (name == "script-src")
      for (auto hash : script_hashes) policy.append(" ").append(hash);
  }
  return policy;
}

}  // namespace tessmarch::app_config

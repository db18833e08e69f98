/*
 * Gathers the compiled-in identity, the start-up windows, the content security policy and the
 * command authority into one context for the shell.
 */
#include "app_config/app_context.hpp"

#include "app_config/config_documents.hpp"
#include "app_config/content_security.hpp"
#include "app_config/permissions.hpp"

namespace tessmarch::app_config {

namespace {

// `at` and `get` throw on a missing key or a wrong type, so a faulty entry stops the whole build;
// run() catches that on the context thread.
shell::WindowDefinition window_of(const nlohmann::json& entry) {
  return {.label = entry.at("label").get<std::string>(),
          .title = entry.at("title").get<std::string>(),
          .url = entry.at("url").get<std::string>(),
          .width = entry.at("width").get<double>(),
          .height = entry.at("height").get<double>(),
          .min_width = entry.at("minWidth").get<double>(),
          .min_height = entry.at("minHeight").get<double>()};
}

}  // namespace

shell::AppContext build_app_context(shell::EmbeddedFiles embedded) {
  shell::AppContext context;
  context.identifier = kIdentifier;
  context.product_name = kProductName;
  context.version = kVersion;
  for (const auto& entry : windows_document().at("windows")) context.windows.push_back(window_of(entry));
  // Must come before the move below, which hands `embedded` and its hashes over to the context.
  context.content_security_policy = content_security_policy(embedded.csp_source_hashes);
  context.embedded = std::move(embedded);
  context.authority = std::make_shared<const shell::CommandAuthority>(build_command_authority());
  return context;
}

}  // namespace tessmarch::app_config

#include "app_config/app_context.hpp"

#include "app_config/content_security.hpp"
#include "app_config/permissions.hpp"

namespace tessmarch::app_config {

shell::AppContext build_app_context(shell::EmbeddedFiles embedded) {
  shell::AppContext context;
  context.identifier = kIdentifier;
  context.product_name = kProductName;
  context.version = kVersion;
  context.windows.push_back({.label = kMainWindowLabel,
                             .title = kMainWindowTitle,
                             .url = kMainWindowPage,
                             .width = kMainWindowWidth,
                             .height = kMainWindowHeight,
                             .min_width = kMainWindowMinWidth,
                             .min_height = kMainWindowMinHeight});
  context.content_security_policy = content_security_policy(embedded.csp_source_hashes);
  context.embedded = std::move(embedded);
  context.authority = std::make_shared<const shell::CommandAuthority>(build_command_authority());
  return context;
}

}  // namespace tessmarch::app_config

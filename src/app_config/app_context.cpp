#include "app_config/app_context.hpp"

namespace tessmarch::app_config {

shell::AppContext build_app_context(shell::EmbeddedFiles embedded) {
  shell::AppContext context;
  context.identifier = kIdentifier;
  context.product_name = kProductName;
  context.version = kVersion;
  context.windows.push_back({.label = "main",
                             .title = "VantreQuill:Tessmarch",
                             .url = "index.html",
                             .width = 1280,
                             .height = 820,
                             .min_width = 375,
                             .min_height = 600});
  context.embedded = std::move(embedded);
  return context;
}

}  // namespace tessmarch::app_config

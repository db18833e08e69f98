// Custom URI schemes: requests handed to a handler that may answer later from any
// thread, and the application's origin served from the embedded files.
#pragma once

#include <string_view>

#include "platform/shell/app_context.hpp"
#include "platform/shell/shell_builder.hpp"

namespace tessmarch::gtk {

// Answers requests to the application's origin on the async runtime's workers, so
// decompressing a large script never holds up the main thread.
shell::UriSchemeHandler app_origin_handler(const shell::AppContext& context);

// "tessmarch://localhost/assets/x.js?y" → host "localhost", rest "/assets/x.js?y".
struct SplitUri {
  std::string_view host;
  std::string_view path_and_query;
};
SplitUri split_uri(std::string_view uri);

}  // namespace tessmarch::gtk

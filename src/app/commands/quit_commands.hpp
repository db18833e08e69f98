// Ending the application and closing the calling window.
#pragma once

#include <nlohmann/json.hpp>

#include "app/command.hpp"

namespace tessmarch::app {

// Exits with code 0; the exit carries a code, so no window is asked first.
Result<nlohmann::ordered_json> quit_app(CommandContext& ctx, const NoArgs& args);
// Destroys the calling window without a close request.
Result<nlohmann::ordered_json> close_window(CommandContext& ctx, const NoArgs& args);

}  // namespace tessmarch::app

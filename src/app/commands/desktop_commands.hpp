// Commands that reach the desktop around the application: links, the file
// manager, the Window menu and the About dialog.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "app/command.hpp"

namespace tessmarch::app {

struct OpenExternalUrlArgs {
  std::string url;
};
void decode(const ArgReader& r, OpenExternalUrlArgs& args);
Result<nlohmann::ordered_json> open_external_url(CommandContext& ctx, const OpenExternalUrlArgs& args);

struct RevealPathArgs {
  std::string path;
};
void decode(const ArgReader& r, RevealPathArgs& args);
Result<nlohmann::ordered_json> reveal_path_in_file_manager(CommandContext& ctx, const RevealPathArgs& args);

// Rebuilds the Window menu for the calling window; answers the rebuild's error.
Result<nlohmann::ordered_json> sync_window_menu_entry(CommandContext& ctx, const NoArgs& args);
Result<nlohmann::ordered_json> show_about(CommandContext& ctx, const NoArgs& args);

}  // namespace tessmarch::app

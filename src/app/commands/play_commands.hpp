// Commands of the play-code flag shared by the play-mode windows.
#pragma once

#include <nlohmann/json.hpp>

#include "app/command.hpp"

namespace tessmarch::app {

inline constexpr char kPlayCodeExpandedEvent[] = "play:code-expanded";

Result<nlohmann::ordered_json> get_play_code_expanded(CommandContext& ctx, const NoArgs& args);

struct SetPlayCodeExpandedArgs {
  bool expanded = false;
};
void decode(const ArgReader& r, SetPlayCodeExpandedArgs& args);
Result<nlohmann::ordered_json> set_play_code_expanded(CommandContext& ctx, const SetPlayCodeExpandedArgs& args);

}  // namespace tessmarch::app

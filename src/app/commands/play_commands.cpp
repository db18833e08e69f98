#include "app/commands/play_commands.hpp"

#include "play_preferences/play_preferences.hpp"

namespace tessmarch::app {

using play_preferences::PlayPreferences;

Result<nlohmann::ordered_json> get_play_code_expanded(CommandContext& ctx, const NoArgs&) {
  auto flag = ctx.state<PlayPreferences>().code_expanded().with([](bool& value) { return value; });
  if (!flag) return flag.error();
  return nlohmann::ordered_json(*flag);
}

void decode(const ArgReader& r, SetPlayCodeExpandedArgs& args) { args.expanded = r.boolean("expanded"); }

Result<nlohmann::ordered_json> set_play_code_expanded(CommandContext& ctx, const SetPlayCodeExpandedArgs& args) {
  // Store first, then tell, under the lock: a window that reads the flag on
  // receipt sees the new value, and two sets cannot send their events crossed.
  auto sent = ctx.state<PlayPreferences>().code_expanded().with([&](bool& value) {
    value = args.expanded;
    return ctx.shell().emit_to_all(kPlayCodeExpandedEvent, args.expanded);
  });
  if (!sent) return sent.error();
  if (!*sent) return sent->error();
  return nlohmann::ordered_json(nullptr);
}

}  // namespace tessmarch::app

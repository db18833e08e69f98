#include "app/commands/session_exit_commands.hpp"

#include "app/session_exit_prompt_state.hpp"

namespace tessmarch::app {

void decode(const ArgReader& r, ClaimSessionExitPromptArgs& args) { args.owner = r.text("owner"); }

Result<nlohmann::ordered_json> claim_session_exit_prompt(CommandContext& ctx, const ClaimSessionExitPromptArgs& args) {
  auto granted = ctx.state<SessionExitPromptState>().claim(args.owner);
  if (!granted) return granted.error();
  return nlohmann::ordered_json(*granted);
}

void decode(const ArgReader& r, ReleaseSessionExitPromptArgs& args) { args.owner = r.text("owner"); }

Result<nlohmann::ordered_json> release_session_exit_prompt(CommandContext& ctx, const ReleaseSessionExitPromptArgs& args) {
  if (auto released = ctx.state<SessionExitPromptState>().release(args.owner); !released) return released.error();
  return nlohmann::ordered_json(nullptr);
}

}  // namespace tessmarch::app

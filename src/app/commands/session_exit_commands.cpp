#include "app/commands/session_exit_commands.hpp"

#include "app/session_exit_prompt_state.hpp"

namespace tessmarch::app {

namespace {

// A window may claim or release the lease only under its own label: another window's page
// could otherwise take the prompt from the window that shows it, or release it under it.
Result<void> owner_is_caller(CommandContext& ctx, const std::string& owner) {
  auto caller = ctx.current_window();
  if (!caller) return caller.error();
  if (*caller != owner) return Error("session-exit lease owner " + owner + " is not the calling window " + *caller);
  return {};
}

}  // namespace

void decode(const ArgReader& r, ClaimSessionExitPromptArgs& args) { args.owner = r.text("owner"); }

Result<nlohmann::ordered_json> claim_session_exit_prompt(CommandContext& ctx, const ClaimSessionExitPromptArgs& args) {
  if (auto own = owner_is_caller(ctx, args.owner); !own) return own.error();
  auto granted = ctx.state<SessionExitPromptState>().claim(args.owner);
  if (!granted) return granted.error();
  return nlohmann::ordered_json(*granted);
}

void decode(const ArgReader& r, ReleaseSessionExitPromptArgs& args) { args.owner = r.text("owner"); }

Result<nlohmann::ordered_json> release_session_exit_prompt(CommandContext& ctx, const ReleaseSessionExitPromptArgs& args) {
  if (auto own = owner_is_caller(ctx, args.owner); !own) return own.error();
  if (auto released = ctx.state<SessionExitPromptState>().release(args.owner); !released) return released.error();
  return nlohmann::ordered_json(nullptr);
}

}  // namespace tessmarch::app

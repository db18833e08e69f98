// Commands of the session-exit lease.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "app/command_args.hpp"
#include "app/command_context.hpp"

namespace tessmarch::app {

// owner must equal the calling window's label. A page in window "a" that sends "b" gets an error,
// and the lease is left untouched.
struct ClaimSessionExitPromptArgs {
  std::string owner;
};
void decode(const ArgReader& r, ClaimSessionExitPromptArgs& args);
Result<nlohmann::ordered_json> claim_session_exit_prompt(CommandContext& ctx, const ClaimSessionExitPromptArgs& args);

// Held to the same owner rule as the claim; success is answered with null.
struct ReleaseSessionExitPromptArgs {
  std::string owner;
};
void decode(const ArgReader& r, ReleaseSessionExitPromptArgs& args);
Result<nlohmann::ordered_json> release_session_exit_prompt(CommandContext& ctx, const ReleaseSessionExitPromptArgs& args);

}  // namespace tessmarch::app

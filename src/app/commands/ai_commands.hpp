// Commands of streamed AI generation: start one with a channel for its events,
// and cancel one by its request id.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "ai/chat_request.hpp"
#include "ai/provider.hpp"
#include "app/command.hpp"

namespace tessmarch::app {

struct AiGenerateArgs {
  std::string request_id;
  ai::ConnectionRef connection;
  ai::ChatRequest request;
  ChannelRef on_event;
};
void decode(const ArgReader& r, AiGenerateArgs& args);
// Resolves null after a "done" event, rejects with the AiError of the "error" event.
void ai_generate(CommandContext& ctx, AiGenerateArgs&& args, shell::Responder& responder);

struct AiCancelArgs {
  std::string request_id;
};
void decode(const ArgReader& r, AiCancelArgs& args);
// Always answers null.
Result<nlohmann::ordered_json> ai_cancel(CommandContext& ctx, const AiCancelArgs& args);

}  // namespace tessmarch::app

// The AI commands: streamed generation and its cancel, the key commands, model
// lists and the connection probe, model limits, and batches.
#pragma once

#include <optional>
#include <string>
#include <type_traits>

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

// A command's answer, in whichever JSON the bridge carries.
using AiAnswer = Result<std::remove_cvref_t<decltype(shell::InvokeReply::value)>>;

// The key commands run on the main thread and reject with plain texts.
struct AiStoreKeyArgs {
  std::string connection_id;
  std::string key;
};
struct AiConnectionIdArgs {
  std::string connection_id;
};
void decode(const ArgReader& r, AiStoreKeyArgs& args);
void decode(const ArgReader& r, AiConnectionIdArgs& args);
AiAnswer ai_store_key(CommandContext& ctx, const AiStoreKeyArgs& args);
AiAnswer ai_delete_key(CommandContext& ctx, const AiConnectionIdArgs& args);
AiAnswer ai_key_status(CommandContext& ctx, const AiConnectionIdArgs& args);

struct AiProbeArgs {
  ai::ConnectionRef connection;
  std::optional<std::string> api_key;
};
void decode(const ArgReader& r, AiProbeArgs& args);
AiAnswer ai_probe_connection(CommandContext& ctx, const AiProbeArgs& args);

struct AiConnectionArgs {
  ai::ConnectionRef connection;
};
void decode(const ArgReader& r, AiConnectionArgs& args);
AiAnswer ai_list_models(CommandContext& ctx, const AiConnectionArgs& args);

struct AiModelLimitsArgs {
  ai::ConnectionRef connection;
  std::string model;
};
void decode(const ArgReader& r, AiModelLimitsArgs& args);
AiAnswer ai_model_limits(CommandContext& ctx, const AiModelLimitsArgs& args);

struct AiBatchSubmitArgs {
  ai::ConnectionRef connection;
  ai::ChatRequest request;
};
void decode(const ArgReader& r, AiBatchSubmitArgs& args);
AiAnswer ai_batch_submit(CommandContext& ctx, const AiBatchSubmitArgs& args);

struct AiBatchArgs {
  ai::ConnectionRef connection;
  std::string batch_id;
};
void decode(const ArgReader& r, AiBatchArgs& args);
AiAnswer ai_batch_status(CommandContext& ctx, const AiBatchArgs& args);
AiAnswer ai_batch_delete(CommandContext& ctx, const AiBatchArgs& args);

}  // namespace tessmarch::app

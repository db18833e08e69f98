/*
 * Each command is a pair: a decode overload fills an argument struct from named fields of the
 * call, and a function passes those arguments to the ai module and turns the result into the
 * reply. Most functions return the reply, with a failure handed on as the callee's own error;
 * generation instead keeps its responder and answers from a callback. Commands that take the
 * runtime read LimitsState at the moment of the call, most of them picking just the part they
 * need.
 */
#include "app/commands/ai_commands.hpp"

#include "ai/batch.hpp"
#include "ai/generation.hpp"
#include "ai/key_store.hpp"
#include "ai/limits.hpp"
#include "ai/model_limits.hpp"
#include "ai/model_list.hpp"
#include "ai/registry.hpp"
#include "platform/shell/invoke.hpp"

namespace tessmarch::app {

void decode(const ArgReader& r, AiGenerateArgs& args) {
  args.request_id = r.text("requestId");
  args.connection = r.record<ai::ConnectionRef>("connection");
  args.request = r.record<ai::ChatRequest>("request");
  args.on_event = r.channel("onEvent");
}

void ai_generate(CommandContext& ctx, AiGenerateArgs&& args, shell::Responder& responder) {
  // The channel callback below captures this pointer instead of ctx, so it does not depend on ctx
  // staying alive. The shell itself must outlive the generation.
  shell::Shell* shell = &ctx.shell();
  ai::GenerationCall call{
      .request_id = std::move(args.request_id),
      .connection = std::move(args.connection),
      .request = std::move(args.request),
      .channel = [shell, channel = args.on_event](const nlohmann::ordered_json& event) {
        // The generation learns only whether the send succeeded; the error of a failed send is
        // dropped here.
        return shell->send_channel(channel.window_label, channel.id, event).has_value();
      },
      .limits = ctx.state<ai::LimitsState>().get(),
  };
  // The caller's responder is moved into shared ownership so that it lives as long as the
  // completion callback, however late that runs. The caller's object is moved-from after this
  // line.
  auto owned = std::make_shared<shell::Responder>(std::move(responder));
  ai::run_generation(ctx.runtime(), std::move(call), [owned](Result<void> outcome) {
    if (outcome) owned->resolve(nullptr);
    else owned->reject(outcome.error());
  });
}

void decode(const ArgReader& r, AiCancelArgs& args) { args.request_id = r.text("requestId"); }

Result<nlohmann::ordered_json> ai_cancel(CommandContext&, const AiCancelArgs& args) {
  // Nothing comes back from the cancel, so an id that matches no running generation gets the same
  // answer as one that does.
  ai::cancel_request(args.request_id);
  return nlohmann::ordered_json(nullptr);
}

void decode(const ArgReader& r, AiStoreKeyArgs& args) {
  args.connection_id = r.text("connectionId");
  args.key = r.text("key");
}

void decode(const ArgReader& r, AiConnectionIdArgs& args) { args.connection_id = r.text("connectionId"); }

// Success has no value to report, so the answer is null and carries no part of the key.
AiAnswer ai_store_key(CommandContext&, const AiStoreKeyArgs& args) {
  if (auto stored = ai::store_key(args.connection_id, args.key); !stored) return stored.error();
  return nullptr;
}

AiAnswer ai_delete_key(CommandContext&, const AiConnectionIdArgs& args) {
  if (auto deleted = ai::delete_key(args.connection_id); !deleted) return deleted.error();
  return nullptr;
}

AiAnswer ai_key_status(CommandContext&, const AiConnectionIdArgs& args) {
  auto found = ai::key_status(args.connection_id);
  if (!found) return found.error();
  return *found;
}

void decode(const ArgReader& r, AiProbeArgs& args) {
  args.connection = r.record<ai::ConnectionRef>("connection");
  args.api_key = r.optional_text("apiKey");
}

// Probing means asking the connection for its model ids. A key given by the caller is used for
// this fetch and is not stored here; the reply is then built from the connection's kind and the
// ids.
AiAnswer ai_probe_connection(CommandContext& ctx, const AiProbeArgs& args) {
  auto ids = ai::fetch_model_ids(ctx.runtime(), args.connection, args.api_key, ctx.state<ai::LimitsState>().get().model_list);
  if (!ids) return ids.error();
  return ai::to_json(ai::probe_result(args.connection.kind, std::move(ids).value()));
}

void decode(const ArgReader& r, AiConnectionArgs& args) { args.connection = r.record<ai::ConnectionRef>("connection"); }

// The same fetch as the probe, but this command takes no key, so nullopt is passed, and the ids
// themselves are the answer.
AiAnswer ai_list_models(CommandContext& ctx, const AiConnectionArgs& args) {
  auto ids = ai::fetch_model_ids(ctx.runtime(), args.connection, std::nullopt, ctx.state<ai::LimitsState>().get().model_list);
  if (!ids) return ids.error();
  return *ids;
}

void decode(const ArgReader& r, AiModelLimitsArgs& args) {
  args.connection = r.record<ai::ConnectionRef>("connection");
  args.model = r.text("model");
}

AiAnswer ai_model_limits(CommandContext& ctx, const AiModelLimitsArgs& args) {
  // The settings from LimitsState are an input to the fetch; the limits it returns are the answer.
  auto limits = ai::model_limits::fetch(ctx.runtime(), args.connection, args.model,
                                        ctx.state<ai::LimitsState>().get().model_limits);
  if (!limits) return limits.error();
  return ai::model_limits::to_json(*limits);
}

void decode(const ArgReader& r, AiBatchSubmitArgs& args) {
  args.connection = r.record<ai::ConnectionRef>("connection");
  args.request = r.record<ai::ChatRequest>("request");
}

AiAnswer ai_batch_submit(CommandContext& ctx, const AiBatchSubmitArgs& args) {
  auto receipt = ai::batch::submit(ctx.runtime(), args.connection, args.request, ctx.state<ai::LimitsState>().get().batch);
  if (!receipt) return receipt.error();
  return ai::batch::to_json(*receipt);
}

// Shared by status and delete, which both address a batch by its connection and id.
void decode(const ArgReader& r, AiBatchArgs& args) {
  args.connection = r.record<ai::ConnectionRef>("connection");
  args.batch_id = r.text("batchId");
}

AiAnswer ai_batch_status(CommandContext& ctx, const AiBatchArgs& args) {
  auto status = ai::batch::status(ctx.runtime(), args.connection, args.batch_id, ctx.state<ai::LimitsState>().get().batch);
  if (!status) return status.error();
  return ai::batch::to_json(*status);
}

AiAnswer ai_batch_delete(CommandContext& ctx, const AiBatchArgs& args) {
  auto removed = ai::batch::remove(ctx.runtime(), args.connection, args.batch_id, ctx.state<ai::LimitsState>().get().batch);
  if (!removed) return removed.error();
  // Unlike deleting a key, a successful removal answers with the value remove returned, not with
  // null.
  return *removed;
}

}  // namespace tessmarch::app

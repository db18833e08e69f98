#include "app/commands/ai_commands.hpp"

#include "ai/generation.hpp"
#include "ai/limits.hpp"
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
  shell::Shell* shell = &ctx.shell();
  ai::GenerationCall call{
      .request_id = std::move(args.request_id),
      .connection = std::move(args.connection),
      .request = std::move(args.request),
      .channel = [shell, channel = args.on_event](const nlohmann::ordered_json& event) {
        return shell->send_channel(channel.window_label, channel.id, event).has_value();
      },
      .limits = ctx.state<ai::LimitsState>().get(),
  };
  auto owned = std::make_shared<shell::Responder>(std::move(responder));
  ai::run_generation(ctx.runtime(), std::move(call), [owned](Result<void> outcome) {
    if (outcome) owned->resolve(nullptr);
    else owned->reject(outcome.error());
  });
}

void decode(const ArgReader& r, AiCancelArgs& args) { args.request_id = r.text("requestId"); }

Result<nlohmann::ordered_json> ai_cancel(CommandContext&, const AiCancelArgs& args) {
  ai::cancel_request(args.request_id);
  return nlohmann::ordered_json(nullptr);
}

}  // namespace tessmarch::app

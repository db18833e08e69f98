#include "app/commands/scroll_commands.hpp"

#include <chrono>
#include <memory>
#include <optional>

#include "platform/runtime/oneshot.hpp"
#include "scroll_input/scroll_samples.hpp"

namespace tessmarch::app {

namespace {

using Answer = std::optional<bool>;
// A main loop that takes the work but never runs it must not hold the task forever.
constexpr auto kAnswerDeadline = std::chrono::seconds(5);

nlohmann::ordered_json to_json(const Answer& answer) {
  if (!answer) return nlohmann::ordered_json(nullptr);
  return nlohmann::ordered_json(*answer);
}

}  // namespace

void decode(const ArgReader& r, MapScrollSourceArgs& args) { args.timestamp_ms = r.f64("timestampMs"); }

Result<nlohmann::ordered_json> map_scroll_source(CommandContext& ctx, const MapScrollSourceArgs& args) {
  auto label = ctx.current_window();
  if (!label) return to_json(std::nullopt);
  auto [sender, receiver] = runtime::OneShot<Answer>::make();
  // Shared so that work dropped unrun closes the channel rather than leaving it open.
  auto reply = std::make_shared<runtime::OneShot<Answer>::Sender>(std::move(sender));
  shell::Shell& shell = ctx.shell();
  const bool queued = shell.main_loop().try_post([reply, &shell, window = *label, at = args.timestamp_ms] {
    const auto number = shell.window_number(window);
    if (!number) {
      reply->send(std::nullopt);
      return;
    }
    auto matched = scroll_input::SAMPLES.with(
        [&](const scroll_input::SampleRing& ring) { return scroll_input::matching_source(ring, *number, at); });
    reply->send(matched ? *matched : std::nullopt);
  });
  reply.reset();
  if (!queued) return to_json(std::nullopt);
  auto answer = receiver.wait_until(std::chrono::steady_clock::now() + kAnswerDeadline);
  return to_json(answer ? *answer : std::nullopt);
}

}  // namespace tessmarch::app

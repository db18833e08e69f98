// A streamed generation: one chat request to a provider, its answer relayed as
// stream events, with progress reports, waiting limits and cancellation. The
// network part runs on the HTTP thread; no command worker waits for it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ai/chat_request.hpp"
#include "ai/errors.hpp"
#include "ai/limits.hpp"
#include "ai/provider.hpp"
#include "platform/http/stream_loop.hpp"
#include "platform/runtime/runtime.hpp"

namespace tessmarch::ai {

inline constexpr char kWindowClosed[] = "The request window closed.";
inline constexpr char kGenerationCancelled[] = "Generation was cancelled.";

// Sends one event; false when the channel refused it (its window or page is gone).
using EventChannel = std::function<bool(const nlohmann::ordered_json&)>;

struct ProgressThrottle {
  std::string last_phase = "waiting";
  http::Clock::time_point last_time = http::Clock::now();
};

// Sends "progress" unless the phase is unchanged and `interval` has not passed
// since the last report; a refused send fails with cancelled "The request window
// closed." and leaves the throttle as it was.
Result<void> emit_progress(ProgressThrottle& throttle, std::string_view phase, std::uint64_t reasoning_chars,
                           const EventChannel& channel, milliseconds interval);

struct GenerationCall {
  std::string request_id;
  ConnectionRef connection;
  ChatRequest request;
  EventChannel channel;
  Limits limits;
};

using GenerationFinished = std::function<void(Result<void>)>;

// Registers the request id, sends the request and relays its answer. `finished`
// hears the outcome exactly once, after the final "done" or "error" event was
// sent; a registry that cannot be used is answered at once, with no event.
// Returns as soon as the request is handed to the HTTP thread.
void run_generation(runtime::Runtime& runtime, GenerationCall call, GenerationFinished finished);

}  // namespace tessmarch::ai

// Orders to the audio thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/result.hpp"
#include "platform/runtime/oneshot.hpp"

namespace tessmarch::audio {

using AudioReply = runtime::OneShot<Result<nlohmann::json>>;

struct Play {
  std::string handle;
  std::string path;
  std::uint64_t fade_in_ms = 0;
  float volume = 1.0f;
  bool looped = false;
  std::shared_ptr<AudioReply::Sender> reply;
};
struct Stop {
  std::string handle;
  std::uint64_t fade_out_ms = 0;
};
struct StopAll {};

using AudioCommand = std::variant<Play, Stop, StopAll>;

}  // namespace tessmarch::audio

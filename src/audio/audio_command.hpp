// Orders to the audio thread, in the order the thread's loop handles their kinds.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/result.hpp"
#include "platform/runtime/oneshot.hpp"

namespace tessmarch::audio {

// A track's length in whole milliseconds, or nothing when the decoder cannot tell.
using PlayReply = runtime::OneShot<Result<std::optional<std::uint64_t>>>;

struct TrackFlags {
  bool playing = false;
  bool paused = false;
};
using StatusReply = runtime::OneShot<TrackFlags>;

struct Play {
  std::shared_ptr<PlayReply::Sender> reply;
  std::string handle;
  std::string path;
  std::uint64_t fade_in_ms = 0;
  float volume = 1.0f;
  bool looped = false;
};
struct Stop {
  std::string handle;
  std::uint64_t fade_out_ms = 0;
};
struct StopAll {};
struct Pause {
  std::string handle;
};
struct Resume {
  std::string handle;
};
struct SetVolume {
  std::string handle;
  float volume = 1.0f;
};
struct Seek {
  std::string handle;
  std::uint64_t position_ms = 0;
};
struct Status {
  std::shared_ptr<StatusReply::Sender> reply;
  std::string handle;
};

using AudioCommand = std::variant<Play, Stop, StopAll, Pause, Resume, SetVolume, Seek, Status>;

}  // namespace tessmarch::audio

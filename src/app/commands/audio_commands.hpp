// Commands of audio cues: each hands one order to the audio thread. Play and
// status wait for its answer; the others return once the order is queued.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/command.hpp"

namespace tessmarch::app {

struct AudioPlayArgs {
  std::string handle;
  std::string path;
  bool looped = false;
  std::uint64_t fade_in_ms = 0;
  float volume = 1.0f;
};
void decode(const ArgReader& r, AudioPlayArgs& args);
// {durationMs: number or null}
Result<nlohmann::ordered_json> audio_play(CommandContext& ctx, const AudioPlayArgs& args);

struct AudioStopArgs {
  std::string handle;
  std::uint64_t fade_out_ms = 0;
};
void decode(const ArgReader& r, AudioStopArgs& args);
Result<nlohmann::ordered_json> audio_stop(CommandContext& ctx, const AudioStopArgs& args);

Result<nlohmann::ordered_json> audio_stop_all(CommandContext& ctx, const NoArgs& args);

struct AudioHandleArgs {
  std::string handle;
};
void decode(const ArgReader& r, AudioHandleArgs& args);
Result<nlohmann::ordered_json> audio_pause(CommandContext& ctx, const AudioHandleArgs& args);
Result<nlohmann::ordered_json> audio_resume(CommandContext& ctx, const AudioHandleArgs& args);
// {playing, paused, positionMs: null, durationMs: null}
Result<nlohmann::ordered_json> audio_status(CommandContext& ctx, const AudioHandleArgs& args);

struct AudioSetVolumeArgs {
  std::string handle;
  float volume = 1.0f;
};
void decode(const ArgReader& r, AudioSetVolumeArgs& args);
Result<nlohmann::ordered_json> audio_set_volume(CommandContext& ctx, const AudioSetVolumeArgs& args);

struct AudioSeekArgs {
  std::string handle;
  std::uint64_t position_ms = 0;
};
void decode(const ArgReader& r, AudioSeekArgs& args);
Result<nlohmann::ordered_json> audio_seek(CommandContext& ctx, const AudioSeekArgs& args);

}  // namespace tessmarch::app

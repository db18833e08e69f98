/*
 * Turns the interface's audio calls into orders for the audio thread behind AudioState, with cues
 * named by the handle text the interface supplies. A play order is made only after its path has
 * passed the access check, and volumes are brought into the range 0 to 1 before they are sent.
 * Plain orders go through queued, which maps the send to null or its error; play and status build
 * a JSON object from the thread's answer.
 */
#include "app/commands/audio_commands.hpp"

#include <algorithm>
#include <cmath>

#include "audio/audio_state.hpp"
#include "audio/playable_path.hpp"

namespace tessmarch::app {

namespace {

using audio::AudioState;

// A typo in a volume must never play a cue at many times full gain.
float unit_volume(float volume) { return std::isnan(volume) ? 1.0f : std::clamp(volume, 0.0f, 1.0f); }

// Success means only that the order was sent. Whether the thread knows a cue with that handle is
// not reported.
Result<nlohmann::ordered_json> queued(Result<void> sent) {
  if (!sent) return sent.error();
  return nlohmann::ordered_json(nullptr);
}

}  // namespace

void decode(const ArgReader& r, AudioPlayArgs& args) {
  args.handle = r.text("handle");
  args.path = r.path("path");
  args.looped = r.boolean("looped");
  args.fade_in_ms = r.u64("fadeInMs");
  args.volume = r.f32("volume");
}

Result<nlohmann::ordered_json> audio_play(CommandContext& ctx, const AudioPlayArgs& args) {
  // Judged here, before the audio thread is asked: only files the interface may
  // read are played, and never a pipe or device that could stall the thread.
  if (auto playable = audio::check_playable_path(ctx.shell().access_scopes(), args.path, files::real_file_system());
      !playable)
    return playable.error();
  audio::Play play;
  play.handle = args.handle;
  play.path = args.path;
  play.fade_in_ms = args.fade_in_ms;
  // Out-of-range values are corrected, not rejected: 2.5 plays at 1, -0.3 at 0. NaN is caught
  // before the clamp, which cannot bring it into range, and plays at 1.
  play.volume = unit_volume(args.volume);
  play.looped = args.looped;
  auto duration = audio::play_and_wait(ctx.state<AudioState>(), std::move(play));
  if (!duration) return duration.error();
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  // Two layers are unwrapped: the Result was checked above, and the optional inside it says
  // whether the length is known. An unknown length is sent as null, so the key is present either
  // way.
  out["durationMs"] = *duration ? nlohmann::ordered_json(**duration) : nlohmann::ordered_json(nullptr);
  return out;
}

void decode(const ArgReader& r, AudioStopArgs& args) {
  args.handle = r.text("handle");
  args.fade_out_ms = r.u64("fadeOutMs");
}

Result<nlohmann::ordered_json> audio_stop(CommandContext& ctx, const AudioStopArgs& args) {
  return queued(ctx.state<AudioState>().send(audio::Stop{args.handle, args.fade_out_ms}));
}

Result<nlohmann::ordered_json> audio_stop_all(CommandContext& ctx, const NoArgs&) {
  return queued(ctx.state<AudioState>().send(audio::StopAll{}));
}

void decode(const ArgReader& r, AudioHandleArgs& args) { args.handle = r.text("handle"); }

Result<nlohmann::ordered_json> audio_pause(CommandContext& ctx, const AudioHandleArgs& args) {
  return queued(ctx.state<AudioState>().send(audio::Pause{args.handle}));
}

Result<nlohmann::ordered_json> audio_resume(CommandContext& ctx, const AudioHandleArgs& args) {
  return queued(ctx.state<AudioState>().send(audio::Resume{args.handle}));
}

Result<nlohmann::ordered_json> audio_status(CommandContext& ctx, const AudioHandleArgs& args) {
  audio::Status status;
  status.handle = args.handle;
  auto flags = audio::status_and_wait(ctx.state<AudioState>(), std::move(status));
  if (!flags) return flags.error();
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["playing"] = flags->playing;
  out["paused"] = flags->paused;
  // Both times are null whatever the cue is doing; the flags supply only playing and paused, so
  // the interface cannot take a position from this reply.
  out["positionMs"] = nullptr;
  out["durationMs"] = nullptr;
  return out;
}

void decode(const ArgReader& r, AudioSetVolumeArgs& args) {
  args.handle = r.text("handle");
  args.volume = r.f32("volume");
}

Result<nlohmann::ordered_json> audio_set_volume(CommandContext& ctx, const AudioSetVolumeArgs& args) {
  // The same correction as in play, so a running cue cannot be raised past full gain. NaN sets
  // full volume; it does not leave the old one in place.
  return queued(ctx.state<AudioState>().send(audio::SetVolume{args.handle, unit_volume(args.volume)}));
}

void decode(const ArgReader& r, AudioSeekArgs& args) {
  args.handle = r.text("handle");
  args.position_ms = r.u64("positionMs");
}

Result<nlohmann::ordered_json> audio_seek(CommandContext& ctx, const AudioSeekArgs& args) {
  // The position is passed on as given; it is not compared with the cue's length here.
  return queued(ctx.state<AudioState>().send(audio::Seek{args.handle, args.position_ms}));
}

}  // namespace tessmarch::app

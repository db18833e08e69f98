// The audio output: one device opened through SDL, whose callback mixes every sink
// on SDL's own device thread. A sink is one playing cue with its volume and pause
// flag; each converts its file's rate and channels to the device's on its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/cue_source.hpp"
#include "platform/result.hpp"

struct _SDL_AudioStream;

namespace tessmarch::audio {

class Sink {
 public:
  float volume() const { return volume_.load(); }
  void set_volume(float volume) { volume_.store(volume); }
  bool paused() const { return paused_.load(); }
  void set_paused(bool paused) { paused_.store(paused); }
  // False once the cue has played out; a looped cue never does.
  bool has_sound() const { return !ended_.load(); }

 private:
  friend class Output;
  std::unique_ptr<CueSource> source_;
  _SDL_AudioStream* stream_ = nullptr;
  std::atomic<float> volume_{1.0f};
  std::atomic<bool> paused_{false};
  std::atomic<bool> ended_{false};
  bool source_done_ = false;
};

class Output {
 public:
  // Opens the default device (SDL's driver choice, SDL_AUDIODRIVER honoured); the
  // error is SDL's reason.
  static Result<std::unique_ptr<Output>> open();
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Starts playing at once.
  std::shared_ptr<Sink> add(std::unique_ptr<CueSource> source, float volume);
  // Silences the sink at once; the callback no longer sees it when this returns.
  void drop(const std::shared_ptr<Sink>& sink);
  // Failures (a format that cannot seek) are ignored.
  void seek(Sink& sink, std::uint64_t position_ms);
  // True once the device has gone away (unplugged, server gone): its removal event
  // came or it no longer runs.
  bool lost();

  // The SDL id of the open device, 0 when none; for diagnostics and tests.
  static std::uint32_t open_device_id();

  // An output without a device, whose mix the caller pulls with render (for
  // measuring the mix).
  static std::unique_ptr<Output> offline(int rate = 48000, int channels = 2);
  void render(float* out, std::size_t frames) { mix(out, frames); }

 private:
  Output() = default;
  static void callback(void* self, std::uint8_t* stream, int length);
  void mix(float* out, std::size_t frames);
  bool fill(Sink& sink, std::size_t frames);

  std::uint32_t device_ = 0;
  int channels_ = 2;
  int rate_ = 48000;
  std::vector<std::shared_ptr<Sink>> sinks_;  // under the device lock
  std::vector<float> scratch_;
  std::vector<float> decoded_;
};

}  // namespace tessmarch::audio

/*
 * Mixes decoded cues into an SDL audio device. SDL calls back on its own thread for each buffer;
 * the mix pulls each active sink's samples through its converter into a scratch buffer, scales
 * them by the sink's volume, then sums and clamps them. Once a sink is listed, its source and
 * converter are shared with that thread and other threads touch them under the device lock, while
 * volume, pause and ended flags are atomics. A sink joins the list with its converter ready and
 * leaves it before the converter is freed.
 */
#include "audio/output.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace tessmarch::audio {

namespace {

constexpr int kDeviceRate = 48000;
constexpr Uint16 kDeviceFrames = 1024;
constexpr std::size_t kDecodeFrames = 1024;
constexpr Uint32 kSubsystems = SDL_INIT_AUDIO | SDL_INIT_EVENTS;

std::atomic<std::uint32_t> g_open_device{0};

// SDL keeps a little global state (hints, the event queue) until SDL_Quit; only the
// audio output uses SDL here, so once its subsystems are down the rest goes too.
void quit_subsystems() {
  SDL_QuitSubSystem(kSubsystems);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// Keeps the device's callback from running for the length of a scope, and releases it on early
// returns too.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
  ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

}  // namespace

Result<std::unique_ptr<Output>> Output::open() {
  // The subsystem is started per device and stopped with it, so a later attempt
  // reads the driver choice afresh after a failure or a lost device.
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    // Copied first, since shutting the subsystems down may replace SDL's error text.
    std::string reason = SDL_GetError();
    quit_subsystems();
    return Error(reason);
  }
  std::unique_ptr<Output> output(new Output());
  SDL_AudioSpec want{};
  want.freq = kDeviceRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kDeviceFrames;
  want.callback = &Output::callback;
  want.userdata = output.get();
  SDL_AudioSpec have{};
  // The device may choose its own rate and channel count, which are then read from `have`. The
  // sample format may not change, so the callback can treat its buffer as floats.
  auto device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                    SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device == 0) {
    std::string reason = SDL_GetError();
    quit_subsystems();
    return Error(reason);
  }
  output->device_ = device;
  output->rate_ = have.freq;
  output->channels_ = have.channels;
  // Removal events of devices that came and went before this one are no concern of it.
  SDL_FlushEvents(SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED);
  g_open_device.store(device);
  // SDL opens a device paused. Starting it last means the first callback already sees the real
  // rate and channel count.
  SDL_PauseAudioDevice(device, 0);
  return output;
}

Output::~Output() {
  if (device_ != 0) {
    // No callback runs once this returns, so the sinks' converters can be freed below without the
    // lock.
    SDL_CloseAudioDevice(device_);
    auto mine = device_;
    // Clears the id only if it is still this device's, so closing an older output does not wipe
    // the id of one opened since.
    g_open_device.compare_exchange_strong(mine, 0);
  }
  for (auto& sink : sinks_) SDL_FreeAudioStream(sink->stream_);
  sinks_.clear();
  if (device_ != 0) quit_subsystems();
}

std::unique_ptr<Output> Output::offline(int rate, int channels) {
  std::unique_ptr<Output> output(new Output());
  output->rate_ = rate;
  output->channels_ = channels;
  return output;
}

std::uint32_t Output::open_device_id() { return g_open_device.load(); }

std::shared_ptr<Sink> Output::add(std::unique_ptr<CueSource> source, float volume) {
  auto sink = std::make_shared<Sink>();
  sink->stream_ = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(source->channels()), source->rate(),
                                     AUDIO_F32SYS, static_cast<Uint8>(channels_), rate_);
  sink->source_ = std::move(source);
  sink->volume_.store(volume);
  if (!sink->stream_) {
    // Without a converter there is nothing to play; the cue counts as ended.
    sink->ended_.store(true);
    return sink;
  }
  // Taken only after the source and converter are in place, so their setup does not hold up the
  // callback.
  DeviceLock lock(device_);
  sinks_.push_back(sink);
  return sink;
}

void Output::drop(const std::shared_ptr<Sink>& sink) {
  {
    DeviceLock lock(device_);
    auto it = std::find(sinks_.begin(), sinks_.end(), sink);
    // A sink already dropped, or one that was not listed for want of a converter, ends here, so
    // its converter is not freed twice.
    if (it == sinks_.end()) return;
    sinks_.erase(it);
  }
  SDL_FreeAudioStream(sink->stream_);
  sink->stream_ = nullptr;
  // Others may still hold the sink; from now on it tells them it has no sound.
  sink->ended_.store(true);
}

void Output::seek(Sink& sink, std::uint64_t position_ms) {
  DeviceLock lock(device_);
  if (!sink.stream_ || !sink.source_->seek_ms(position_ms)) return;
  // Sound converted ahead from the old position is thrown away. Clearing both end marks lets a cue
  // that had played out sound again.
  SDL_AudioStreamClear(sink.stream_);
  sink.source_done_ = false;
  sink.ended_.store(false);
}

bool Output::lost() {
  SDL_Event events[8];
  bool removed = false;
  for (;;) {
    // Takes up to eight events at a time until the queue has no more of these kinds; those about
    // other devices or recording devices are removed and ignored.
    int n = SDL_PeepEvents(events, 8, SDL_GETEVENT, SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED);
    if (n <= 0) break;
    for (int i = 0; i < n; ++i) {
      const auto& e = events[i];
      if (e.type == SDL_AUDIODEVICEREMOVED && !e.adevice.iscapture && e.adevice.which == device_) removed = true;
    }
  }
  return removed || SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

void Output::callback(void* self, std::uint8_t* stream, int length) {
  auto* output = static_cast<Output*>(self);
  // With two channels, 8192 bytes are 8192 / 4 / 2 = 1024 frames.
  auto frames = static_cast<std::size_t>(length) / sizeof(float) / static_cast<std::size_t>(output->channels_);
  output->mix(reinterpret_cast<float*>(stream), frames);
}

void Output::mix(float* out, std::size_t frames) {
  auto samples = frames * static_cast<std::size_t>(channels_);
  // Sinks are added onto the buffer, so it must start as silence; with no active sink, this is the
  // whole result.
  std::fill(out, out + samples, 0.0f);
  if (scratch_.size() < samples) scratch_.resize(samples);
  for (auto& sink : sinks_) {
    if (sink->paused_.load() || sink->ended_.load()) continue;
    if (!fill(*sink, frames)) continue;
    float volume = sink->volume_.load();
    for (std::size_t i = 0; i < samples; ++i) out[i] += scratch_[i] * volume;
  }
  // Clamping once after the sum lets opposite samples cancel first; two sinks at 0.7 add up to 1.4
  // and come out as 1.0.
  for (std::size_t i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Decodes until the sink's converter holds a whole device buffer, then takes it
// into the scratch buffer, padded with silence at the very end of a cue.
bool Output::fill(Sink& sink, std::size_t frames) {
  auto bytes = static_cast<int>(frames * static_cast<std::size_t>(channels_) * sizeof(float));
  auto& source = *sink.source_;
  auto source_samples = kDecodeFrames * static_cast<std::size_t>(source.channels());
  if (decoded_.size() < source_samples) decoded_.resize(source_samples);
  // Decoding stops once the converter holds enough; what is left over stays there for the next
  // buffer.
  while (!sink.source_done_ && SDL_AudioStreamAvailable(sink.stream_) < bytes) {
    auto got = source.read(decoded_.data(), kDecodeFrames);
    if (got == 0) {
      // The converter may hold back input while it waits for more, so the flush releases the cue's
      // last samples.
      SDL_AudioStreamFlush(sink.stream_);
      sink.source_done_ = true;
      break;
    }
    auto put = static_cast<int>(got * static_cast<std::size_t>(source.channels()) * sizeof(float));
    if (SDL_AudioStreamPut(sink.stream_, decoded_.data(), put) != 0) {
      // After a failed put nothing more is decoded, and the cue ends once what was already
      // converted has been taken.
      sink.source_done_ = true;
      break;
    }
  }
  int got = SDL_AudioStreamGet(sink.stream_, scratch_.data(), bytes);
  if (got < 0) got = 0;
  auto filled = static_cast<std::size_t>(got) / sizeof(float);
  std::fill(scratch_.begin() + static_cast<std::ptrdiff_t>(filled),
            scratch_.begin() + static_cast<std::ptrdiff_t>(frames * static_cast<std::size_t>(channels_)), 0.0f);
  // Both conditions are needed: the source can run dry while the converter still holds sound for
  // later buffers.
  if (sink.source_done_ && SDL_AudioStreamAvailable(sink.stream_) == 0) sink.ended_.store(true);
  return got > 0;
}

}  // namespace tessmarch::audio

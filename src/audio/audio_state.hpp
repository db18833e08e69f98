// The sending end of the audio thread's command channel. Creating the state starts
// the thread that owns the audio output; destroying it closes the channel, lets the
// thread carry out what was queued, and joins it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "audio/audio_command.hpp"
#include "audio/engine.hpp"
#include "platform/guarded.hpp"

namespace tessmarch::audio {

inline constexpr char kClosedChannel[] = "sending on a closed channel";
inline constexpr char kClosedReply[] = "receiving on a closed channel";
inline constexpr char kSpawnFailed[] = "spawn audio thread";

// While a fade runs the thread wakes this often to move its volume.
inline constexpr std::chrono::milliseconds kFadeStep{16};

class AudioState {
 public:
  // Plays through the default output device.
  AudioState();
  explicit AudioState(OutputOpener opener);
  // Carries out each command with `player` instead of an output (tests of callers).
  using Player = std::function<void(AudioCommand&)>;
  explicit AudioState(Player player);
  ~AudioState();
  AudioState(const AudioState&) = delete;
  AudioState& operator=(const AudioState&) = delete;

  // Hands one command to the audio thread without waiting for it to be carried out.
  Result<void> send(AudioCommand command);

  // Refuses every later send, as a thread that ended would.
  void close();

 private:
  struct Channel {
    std::deque<AudioCommand> queue;
    bool closed = false;
  };
  void start();
  void run_audio_thread();
  bool wait_for_commands(std::deque<AudioCommand>& batch, bool fading);

  std::unique_ptr<Engine> engine_;
  Player player_;
  Guarded<Channel> channel_;
  std::mutex wake_mutex_;
  std::condition_variable wake_;
  std::thread thread_;
};

// Sends and waits for the answer, for the commands that have one.
Result<std::optional<std::uint64_t>> play_and_wait(AudioState& state, Play play);
Result<TrackFlags> status_and_wait(AudioState& state, Status status);

}  // namespace tessmarch::audio

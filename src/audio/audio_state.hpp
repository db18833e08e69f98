// The sending end of the audio thread's command channel. Creating the state starts
// the thread that owns the audio output; destroying it stops and joins the thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "audio/audio_command.hpp"
#include "platform/guarded.hpp"

namespace tessmarch::audio {

inline constexpr char kClosedChannel[] = "sending on a closed channel";

class AudioState {
 public:
  // `player` carries out each command on the audio thread.
  using Player = std::function<void(AudioCommand&)>;

  explicit AudioState(Player player = default_player());
  ~AudioState();
  AudioState(const AudioState&) = delete;
  AudioState& operator=(const AudioState&) = delete;

  // Hands one command to the audio thread without waiting for it to be carried out.
  Result<void> send(AudioCommand command);

  // Refuses every later send, as a thread that ended would.
  void close();

  static Player default_player();

 private:
  struct Channel {
    std::deque<AudioCommand> queue;
    bool closed = false;
  };
  void thread_main();

  Player player_;
  Guarded<Channel> channel_;
  std::mutex wake_mutex_;
  std::condition_variable wake_;
  std::thread thread_;
};

}  // namespace tessmarch::audio

#include "audio/audio_state.hpp"

#include <pthread.h>

namespace tessmarch::audio {

AudioState::AudioState(Player player) : player_(std::move(player)) {
  thread_ = std::thread([this] { thread_main(); });
}

AudioState::~AudioState() {
  close();
  if (thread_.joinable()) thread_.join();
}

AudioState::Player AudioState::default_player() {
  // Until an output device is opened, a Play is answered with the device error so
  // its caller never waits without an answer.
  return [](AudioCommand& command) {
    if (auto* play = std::get_if<Play>(&command); play && play->reply)
      play->reply->send(Error("audio output unavailable: no audio output is open"));
  };
}

Result<void> AudioState::send(AudioCommand command) {
  auto sent = channel_.with([&](Channel& channel) -> Result<void> {
    if (channel.closed) return Error(kClosedChannel);
    channel.queue.push_back(std::move(command));
    return ok();
  });
  if (!sent) return sent.error();
  if (!*sent) return sent->error();
  std::lock_guard lock(wake_mutex_);
  wake_.notify_one();
  return ok();
}

void AudioState::close() {
  (void)channel_.with([](Channel& channel) { channel.closed = true; });
  std::lock_guard lock(wake_mutex_);
  wake_.notify_one();
}

void AudioState::thread_main() {
  pthread_setname_np(pthread_self(), "audio");
  for (;;) {
    std::deque<AudioCommand> batch;
    bool closed = false;
    {
      std::unique_lock lock(wake_mutex_);
      wake_.wait(lock, [&] {
        auto pending = channel_.with([&](Channel& channel) {
          closed = channel.closed;
          batch.swap(channel.queue);
          return !batch.empty() || closed;
        });
        return !pending || *pending;
      });
    }
    for (auto& command : batch) player_(command);
    if (closed && batch.empty()) return;
  }
}

}  // namespace tessmarch::audio

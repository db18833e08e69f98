/*
 * Moves commands from callers to one thread, which runs them in the order they were queued. A
 * sender appends under the channel's lock, then signals under a second mutex; the thread sleeps on
 * that mutex, takes the whole queue, advances the fades and passes each command to the engine or
 * the injected player. Closing refuses new commands but lets queued ones run, and the engine is
 * then shut down on the same thread. The two waiting helpers put a one-shot sender in the command
 * and block on its receiver.
 */
#include "audio/audio_state.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace tessmarch::audio {

AudioState::AudioState() : AudioState(OutputOpener(&Output::open)) {}

AudioState::AudioState(OutputOpener opener) : engine_(std::make_unique<Engine>(std::move(opener))) { start(); }

AudioState::AudioState(Player player) : player_(std::move(player)) { start(); }

void AudioState::start() {
  try {
    thread_ = std::thread([this] { run_audio_thread(); });
  } catch (const std::system_error& e) {
    // Without its audio thread the program cannot keep its promise that cues play.
    std::fprintf(stderr, "%s: %s\n", kSpawnFailed, e.what());
    std::abort();
  }
}

AudioState::~AudioState() {
  close();
  if (thread_.joinable()) thread_.join();
}

Result<void> AudioState::send(AudioCommand command) {
  auto sent = channel_.with([&](Channel& channel) -> Result<void> {
    if (channel.closed) return Error(kClosedChannel);
    channel.queue.push_back(std::move(command));
    return ok();
  });
  if (!sent) return sent.error();
  if (!*sent) return sent->error();
  // The thread tests for work while holding this mutex, so taking it here keeps the signal from
  // falling between that test and the sleep, where it would be lost.
  std::lock_guard lock(wake_mutex_);
  wake_.notify_one();
  return ok();
}

void AudioState::close() {
  (void)channel_.with([](Channel& channel) { channel.closed = true; });
  std::lock_guard lock(wake_mutex_);
  wake_.notify_one();
}

// False once the channel is closed and drained. While something fades the wait
// ends after one fade step even without a command.
bool AudioState::wait_for_commands(std::deque<AudioCommand>& batch, bool fading) {
  bool closed = false;
  auto ready = [&] {
    auto pending = channel_.with([&](Channel& channel) {
      closed = channel.closed;
      // The batch is empty at this point, so the swap takes all waiting commands and leaves an
      // empty queue, holding senders up only briefly.
      batch.swap(channel.queue);
      return !batch.empty() || closed;
    });
    return !pending || *pending;
  };
  std::unique_lock lock(wake_mutex_);
  if (fading)
    wake_.wait_until(lock, std::chrono::steady_clock::now() + kFadeStep, ready);
  else
    wake_.wait(lock, ready);
  // A batch taken as the channel closes still counts as open and is run; the next call finds
  // nothing and ends the loop.
  return !(closed && batch.empty());
}

void AudioState::run_audio_thread() {
  pthread_setname_np(pthread_self(), "audio");
  for (;;) {
    std::deque<AudioCommand> batch;
    bool fading = engine_ && engine_->fading();
    bool open = wait_for_commands(batch, fading);
    if (!open) break;
    // Fades move before the batch, so one begun by a Stop in this batch gets its first step on the
    // next turn.
    if (engine_) engine_->step_fades();
    for (auto& command : batch) {
      if (engine_)
        engine_->handle(command);
      else
        player_(command);
    }
  }
  if (engine_) engine_->shutdown();
}

Result<std::optional<std::uint64_t>> play_and_wait(AudioState& state, Play play) {
  auto [sender, receiver] = PlayReply::make();
  play.reply = std::make_shared<PlayReply::Sender>(std::move(sender));
  if (auto sent = state.send(std::move(play)); !sent) return sent.error();
  auto answer = receiver.wait();
  if (!answer) return Error(kClosedReply);
  return std::move(*answer);
}

Result<TrackFlags> status_and_wait(AudioState& state, Status status) {
  auto [sender, receiver] = StatusReply::make();
  status.reply = std::make_shared<StatusReply::Sender>(std::move(sender));
  if (auto sent = state.send(std::move(status)); !sent) return sent.error();
  auto answer = receiver.wait();
  if (!answer) return Error(kClosedReply);
  return *answer;
}

}  // namespace tessmarch::audio

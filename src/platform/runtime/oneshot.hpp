// One-shot reply channels: a single value sent once from any thread and received
// once, with a deadline. A sender dropped without sending closes the channel.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tessmarch::runtime {

template <class T>
class OneShot {
  struct State {
    std::mutex mutex;
    std::condition_variable ready;
    std::optional<T> value;
    bool closed = false;
  };

 public:
  class Sender {
   public:
    explicit Sender(std::shared_ptr<State> state) : state_(std::move(state)) {}
    Sender(Sender&&) noexcept = default;
    Sender& operator=(Sender&&) noexcept = default;
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;
    ~Sender() { close(); }

    // False when the value was already sent.
    bool send(T value) {
      if (!state_) return false;
      {
        std::lock_guard lock(state_->mutex);
        if (state_->closed) return false;
        state_->value = std::move(value);
        state_->closed = true;
      }
      state_->ready.notify_all();
      state_.reset();
      return true;
    }

   private:
    void close() {
      if (!state_) return;
      {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
      }
      state_->ready.notify_all();
      state_.reset();
    }
    std::shared_ptr<State> state_;
  };

  class Receiver {
   public:
    explicit Receiver(std::shared_ptr<State> state) : state_(std::move(state)) {}

    // The value, or nullopt when the sender went away without sending.
    std::optional<T> wait() {
      std::unique_lock lock(state_->mutex);
      state_->ready.wait(lock, [&] { return state_->closed; });
      return std::move(state_->value);
    }
    // Also nullopt when the deadline passes first.
    template <class Clock, class Duration>
    std::optional<T> wait_until(std::chrono::time_point<Clock, Duration> deadline) {
      std::unique_lock lock(state_->mutex);
      if (!state_->ready.wait_until(lock, deadline, [&] { return state_->closed; })) return std::nullopt;
      return std::move(state_->value);
    }

   private:
    std::shared_ptr<State> state_;
  };

  static std::pair<Sender, Receiver> make() {
    auto state = std::make_shared<State>();
    return {Sender(state), Receiver(state)};
  }
};

}  // namespace tessmarch::runtime

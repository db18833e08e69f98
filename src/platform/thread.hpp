// Operating-system threads with a chosen stack size and name.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/result.hpp"

namespace tessmarch {

class JoinableThread {
 public:
  JoinableThread() = default;
  JoinableThread(JoinableThread&& other) noexcept : handle_(other.handle_), started_(other.started_) {
    other.started_ = false;
  }
  JoinableThread& operator=(JoinableThread&&) = delete;
  ~JoinableThread() { join(); }
  void join();

 private:
  friend Result<JoinableThread> spawn_thread(std::string name, std::size_t stack_bytes,
                                             std::function<void()> body);
  pthread_t handle_{};
  bool started_ = false;
};

// Fails with the system's error text when the thread cannot be started.
Result<JoinableThread> spawn_thread(std::string name, std::size_t stack_bytes, std::function<void()> body);

}  // namespace tessmarch

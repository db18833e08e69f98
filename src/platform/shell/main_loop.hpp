// The main thread's event loop, as seen from other threads.
#pragma once

#include <functional>

namespace tessmarch::shell {

class MainLoop {
 public:
  virtual ~MainLoop() = default;
  // Runs `work` on the main thread soon; callable from any thread.
  virtual void post(std::function<void()> work) = 0;
};

}  // namespace tessmarch::shell

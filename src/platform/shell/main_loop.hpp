// The main thread's event loop, as seen from other threads.
#pragma once

#include <functional>
#include <utility>

namespace tessmarch::shell {

class MainLoop {
 public:
  virtual ~MainLoop() = default;
  // Runs `work` on the main thread soon; callable from any thread.
  virtual void post(std::function<void()> work) = 0;
  // As post, but says whether the work was queued; refused work is dropped unrun.
  virtual bool try_post(std::function<void()> work) {
    post(std::move(work));
    return true;
  }
};

}  // namespace tessmarch::shell

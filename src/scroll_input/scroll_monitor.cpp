#include "scroll_input/scroll_monitor.hpp"

#include <atomic>

namespace tessmarch::scroll_input {

void install_scroll_monitor(shell::AppHandle&) {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
}

}  // namespace tessmarch::scroll_input

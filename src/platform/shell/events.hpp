// Run events and window events that the shell hands to the core's handlers.
#pragma once

#include <optional>
#include <string>

namespace tessmarch::shell {

// An exit request; the handler may veto it.
class RunEvent {
 public:
  enum class Kind { kExitRequested, kReady, kExit, kOther };

  RunEvent(Kind kind, std::optional<int> exit_code = std::nullopt)
      : kind_(kind), exit_code_(exit_code) {}

  Kind kind() const { return kind_; }
  // Set when the exit was asked for with a code (as `quit_app` does).
  std::optional<int> exit_code() const { return exit_code_; }
  void prevent_exit() { prevented_ = true; }
  bool exit_prevented() const { return prevented_; }

 private:
  Kind kind_;
  std::optional<int> exit_code_;
  bool prevented_ = false;
};

struct WindowEvent {
  enum class Kind { kCloseRequested, kDestroyed, kFocused, kBlurred, kMoved, kResized, kOther };
  std::string label;
  Kind kind = Kind::kOther;
};

}  // namespace tessmarch::shell

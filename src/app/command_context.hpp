// What a command body sees of its call: the application, the command's name and
// the window the call came from.
#pragma once

#include <optional>
#include <string>

#include "platform/result.hpp"
#include "platform/shell/app_handle.hpp"

namespace tessmarch::app {

inline constexpr char kNotAWebviewWindow[] = "current webview is not a WebviewWindow";

class CommandContext {
 public:
  CommandContext(shell::AppHandle app, std::string command, std::optional<std::string> window_label)
      : app_(app), command_(std::move(command)), window_label_(std::move(window_label)) {}

  shell::AppHandle& app() { return app_; }
  shell::Shell& shell() { return app_.shell(); }
  runtime::Runtime& runtime() { return app_.runtime(); }
  template <class T>
  T& state() {
    return app_.state<T>();
  }
  const std::string& command() const { return command_; }

  // The calling window's label; an error when the call did not come from a window
  // with a webview.
  Result<std::string> current_window() const {
    if (!window_label_ || window_label_->empty()) return Error(kNotAWebviewWindow);
    return *window_label_;
  }

 private:
  shell::AppHandle app_;
  std::string command_;
  std::optional<std::string> window_label_;
};

}  // namespace tessmarch::app

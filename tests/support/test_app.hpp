// The application as start-up assembles it, on the headless shell, driven from a
// test thread that plays the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/headless/headless_shell.hpp"

namespace tessmarch::testing_support {

class TestApp {
 public:
  // Configures the shell as the program does; `start` also runs the start-up hook.
  explicit TestApp(bool start = false);
  // Starting installs the process-wide logging; each test begins without it.
  ~TestApp();

  headless::HeadlessApp& shell() { return *app_; }
  shell::AppHandle& handle() { return app_->handle(); }

  // Calls a command as the window `label` and waits for its answer.
  shell::InvokeReply call(const std::string& command, nlohmann::json args = nlohmann::json::object(),
                          std::optional<std::string> label = "main");

 private:
  headless::HeadlessApp* app_ = nullptr;
  std::unique_ptr<shell::App> owned_;
};

// The error text of a failed reply, or "" when it succeeded.
std::string error_text(const shell::InvokeReply& reply);

}  // namespace tessmarch::testing_support

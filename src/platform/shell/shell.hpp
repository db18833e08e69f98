// What the core may ask of the running webview shell. Realised by the GTK shell in
// the program and by the headless shell in tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/launcher.hpp"
#include "platform/result.hpp"
#include "platform/shell/access_scopes.hpp"
#include "platform/shell/main_loop.hpp"
#include "platform/shell/window_info.hpp"

namespace tessmarch::shell {

class Shell {
 public:
  virtual ~Shell() = default;

  // Events go to the interface as JSON; `source` is the sender's label, empty for
  // the backend. Callable from any thread.
  virtual Result<void> emit_to_all(std::string_view event, const nlohmann::json& payload) = 0;
  virtual Result<void> emit_to(std::string_view label, std::string_view event,
                               const nlohmann::json& payload) = 0;
  // Sends one message on a channel that the interface passed as an argument.
  virtual Result<void> send_channel(std::string_view label, std::uint64_t channel_id,
                                    const nlohmann::json& message) = 0;

  // Asks the event loop to end with `code`; the run-event handler sees the code.
  virtual void exit(int code) = 0;
  // Asks for an exit without a code, as the system or the last window would.
  virtual void request_exit() = 0;
  // Destroys a window without a close request. Main thread only.
  virtual Result<void> destroy_window(std::string_view label) = 0;
  virtual std::vector<WindowInfo> windows() const = 0;

  virtual MainLoop& main_loop() = 0;

  // The allow-lists of the interface's file access and of the asset protocol; the
  // shell installs the file-access scope with that facility. Any thread.
  AccessScopes& access_scopes() { return access_scopes_; }
  const AccessScopes& access_scopes() const { return access_scopes_; }

  // Starts desktop programs such as the file manager. Any thread.
  virtual platform::Launcher& launcher() { return platform::system_launcher(); }

 private:
  AccessScopes access_scopes_;
};

}  // namespace tessmarch::shell

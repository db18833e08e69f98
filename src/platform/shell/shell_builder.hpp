// How start-up assembles a shell: states, protocols, menus, handlers, facilities,
// then build and run. The GTK shell and the headless shell implement it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/result.hpp"
#include "platform/shell/app_context.hpp"
#include "platform/shell/app_handle.hpp"
#include "platform/shell/events.hpp"
#include "platform/shell/invoke.hpp"
#include "platform/shell/managed_states.hpp"
#include "platform/shell/menu.hpp"
#include "platform/shell/uri_scheme.hpp"

namespace tessmarch::shell {

// The facilities the interface calls directly (dotted names such as `dialog.open`).
enum class Facility { kFileAccess, kDialogs, kClipboard };

// Returns false only for an unknown command name; the shell then answers
// "Command {} not found". Called on the main thread.
using InvokeHandler = std::function<bool(AppHandle&, Invoke&)>;
using SetupHook = std::function<Result<void>(AppHandle&)>;
using RunEventHandler = std::function<void(AppHandle&, RunEvent&)>;
using WindowEventHandler = std::function<void(AppHandle&, const WindowEvent&)>;
using MenuEventHandler = std::function<void(AppHandle&, const MenuEvent&)>;
using MenuBuilder = std::function<Menu(AppHandle&)>;
using UriSchemeHandler = std::function<void(AppHandle&, UriRequest, UriResponder)>;

class App {
 public:
  virtual ~App() = default;
  virtual AppHandle& handle() = 0;
  // Runs the event loop on the calling (main) thread until an exit passes; answers
  // the exit code.
  virtual int run(RunEventHandler on_run_event) = 0;
};

class ShellBuilder {
 public:
  virtual ~ShellBuilder() = default;

  template <class T>
  void manage(std::shared_ptr<T> state) {
    states().manage<T>(std::move(state));
  }
  virtual ManagedStates& states() = 0;

  virtual void register_async_uri_scheme(std::string scheme, UriSchemeHandler handler) = 0;
  virtual void menu(MenuBuilder builder) = 0;
  virtual void on_menu_event(MenuEventHandler handler) = 0;
  virtual void on_window_event(WindowEventHandler handler) = 0;
  virtual void add_facility(Facility facility) = 0;
  virtual void invoke_handler(InvokeHandler handler) = 0;
  virtual void setup(SetupHook hook) = 0;

  // "Command {} not found" is answered by the shell; so is the permission refusal.
  virtual Result<std::unique_ptr<App>> build(AppContext context) = 0;
};

}  // namespace tessmarch::shell

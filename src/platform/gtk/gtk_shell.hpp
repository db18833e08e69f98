// The desktop shell on GTK 3 and WebKitGTK: windows with webviews, the
// application's origin, the bridge and the shell facilities. This header is the
// shell's whole public face and includes no GTK.
#pragma once

#include <memory>

#include "platform/shell/shell_builder.hpp"

namespace tessmarch::gtk {

struct GtkShellOptions {
  // Lets WebKitWebDriver drive the program: the webview context accepts an
  // automation session and gives it the main window when it asks for a web view.
  bool automation = false;
};

class GtkApp;

class GtkShellBuilder final : public shell::ShellBuilder {
 public:
  explicit GtkShellBuilder(GtkShellOptions options = {});
  ~GtkShellBuilder() override;

  shell::ManagedStates& states() override;
  void register_async_uri_scheme(std::string scheme, shell::UriSchemeHandler handler) override;
  void menu(shell::MenuBuilder builder) override;
  void on_menu_event(shell::MenuEventHandler handler) override;
  void on_window_event(shell::WindowEventHandler handler) override;
  void add_facility(shell::Facility facility) override;
  void invoke_handler(shell::InvokeHandler handler) override;
  void setup(shell::SetupHook hook) override;
  // Fails when no display can be opened or the webview's data folder cannot be made.
  Result<std::unique_ptr<shell::App>> build(shell::AppContext context) override;

 private:
  std::unique_ptr<GtkApp> app_;
};

}  // namespace tessmarch::gtk

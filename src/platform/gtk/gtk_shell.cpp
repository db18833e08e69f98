/*
 * Collects what the program registers with the shell, then turns it into a running app in one
 * step. The GtkApp exists from construction on, and each registration writes straight into it.
 * `build` starts that same object and moves it out to the caller, so registrations have to come
 * before a successful `build`.
 */
#include "platform/gtk/gtk_shell.hpp"

#include "platform/gtk/gtk_app.hpp"

namespace tessmarch::gtk {

GtkShellBuilder::GtkShellBuilder(GtkShellOptions options) : app_(std::make_unique<GtkApp>(options)) {}
// Defaulted here because the header only declares GtkApp, and unique_ptr needs the complete type
// to delete it.
GtkShellBuilder::~GtkShellBuilder() = default;

shell::ManagedStates& GtkShellBuilder::states() { return app_->states; }

void GtkShellBuilder::register_async_uri_scheme(std::string scheme, shell::UriSchemeHandler handler) {
  app_->uri_schemes.emplace_back(std::move(scheme), std::move(handler));
}
void GtkShellBuilder::menu(shell::MenuBuilder builder) { app_->menu_builder = std::move(builder); }
void GtkShellBuilder::on_menu_event(shell::MenuEventHandler handler) { app_->on_menu_event = std::move(handler); }
void GtkShellBuilder::on_window_event(shell::WindowEventHandler handler) {
  app_->on_window_event = std::move(handler);
}
void GtkShellBuilder::add_facility(shell::Facility facility) {
  app_->facilities.push_back(facility);
  // The backend grants documents in this scope from start-up on.
  if (facility == shell::Facility::kFileAccess) app_->access_scopes().install_file_access_scope();
}
void GtkShellBuilder::invoke_handler(shell::InvokeHandler handler) { app_->invoke_handler = std::move(handler); }
void GtkShellBuilder::setup(shell::SetupHook hook) { app_->setup = std::move(hook); }

Result<std::unique_ptr<shell::App>> GtkShellBuilder::build(shell::AppContext context) {
  // `app_` is empty only after a successful build; a failed start returns before the move and
  // leaves it in place.
  if (!app_) return Error("the shell was already built");
  if (auto started = app_->start(std::move(context)); !started) return started.error();
  return std::unique_ptr<shell::App>(std::move(app_));
}

}  // namespace tessmarch::gtk

/*
 * Builds the application on the headless shell and forwards its run events, throwing when
 * building, starting or getting an answer fails; a command's own failure stays in the reply, for
 * error_text to read.
 */
#include "support/test_app.hpp"

#include <stdexcept>

#include "app/run_events.hpp"
#include "app/startup.hpp"
#include "app_config/app_context.hpp"
#include "platform/logging/logging.hpp"

namespace tessmarch::testing_support {

TestApp::TestApp(bool start) {
  headless::HeadlessShellBuilder builder;
  app::configure_shell(builder);
  auto built = builder.build(app_config::build_app_context({}));
  if (!built) throw std::runtime_error(built.error().message);
  owned_ = std::move(built).value();
  // app_ only borrows what owned_ keeps alive; the unchecked cast relies on the builder producing
  // a HeadlessApp.
  app_ = static_cast<headless::HeadlessApp*>(owned_.get());
  // Set before start(), so events raised during start-up find the handler.
  app_->set_run_event_handler([](shell::AppHandle& handle, shell::RunEvent& event) {
    tessmarch::app::on_run_event(handle, event);
  });
  if (start) {
    if (auto started = app_->start(); !started) throw std::runtime_error(started.error().message);
  }
}

TestApp::~TestApp() { logging::uninstall_for_tests(); }

shell::InvokeReply TestApp::call(const std::string& command, nlohmann::json args, std::optional<std::string> label) {
  auto reply = app_->call(command, std::move(args), std::move(label));
  if (!reply) throw std::runtime_error("no answer to " + command);
  return *reply;
}

std::string error_text(const shell::InvokeReply& reply) {
  if (reply.ok) return "";
  // dump() would keep a string's JSON quotes, so strings are unwrapped and only other values
  // serialized.
  return reply.value.is_string() ? reply.value.get<std::string>() : reply.value.dump();
}

}  // namespace tessmarch::testing_support

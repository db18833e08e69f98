/*
 * Hands the interface's desktop requests to the platform launcher or to the application's menu
 * code, and answers null on success or the callee's error. Nothing is kept between calls.
 */
#include "app/commands/desktop_commands.hpp"

#include "app/window_menu.hpp"
#include "platform/desktop_links.hpp"
#include "platform/logging/logging.hpp"
#include "platform/text/unicode_text.hpp"

namespace tessmarch::app {

void decode(const ArgReader& r, OpenExternalUrlArgs& args) { args.url = r.text("url"); }

Result<nlohmann::ordered_json> open_external_url(CommandContext& ctx, const OpenExternalUrlArgs& args) {
  if (auto opened = platform::open_external_url(ctx.shell().launcher(), args.url); !opened) {
    // The link is the writer's text, so only its length goes to the log.
    logging::logger("app_lib")->warn("Could not open a link of {} bytes: {}", args.url.size(), opened.error().message);
    return opened.error();
  }
  return nlohmann::ordered_json(nullptr);
}

void decode(const ArgReader& r, RevealPathArgs& args) { args.path = r.path("path", true); }

Result<nlohmann::ordered_json> reveal_path_in_file_manager(CommandContext& ctx, const RevealPathArgs& args) {
  // White space around the path is cut before the launcher sees it, so " /tmp/a " is revealed as
  // "/tmp/a".
  auto path = text::trim_white_space(args.path);
  if (auto shown = platform::reveal_path(ctx.shell().launcher(), path); !shown) return shown.error();
  return nlohmann::ordered_json(nullptr);
}

Result<nlohmann::ordered_json> sync_window_menu_entry(CommandContext& ctx, const NoArgs&) {
  // The window itself is not used further: this only makes a call without a current window fail
  // before the menu is touched. The rebuild works on the whole application.
  if (auto caller = ctx.current_window(); !caller) return caller.error();
  if (auto rebuilt = rebuild_window_menu(ctx.app()); !rebuilt) return rebuilt.error();
  return nlohmann::ordered_json(nullptr);
}

Result<nlohmann::ordered_json> show_about(CommandContext& ctx, const NoArgs&) {
  if (auto shown = show_about_panel(ctx.app()); !shown) return shown.error();
  return nlohmann::ordered_json(nullptr);
}

}  // namespace tessmarch::app

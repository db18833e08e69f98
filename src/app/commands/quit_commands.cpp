/*
 * Ends the application or destroys the calling window, answering JSON null on success.
 */
#include "app/commands/quit_commands.hpp"

namespace tessmarch::app {

Result<nlohmann::ordered_json> quit_app(CommandContext& ctx, const NoArgs&) {
  ctx.shell().exit(0);
  return nlohmann::ordered_json(nullptr);
}

Result<nlohmann::ordered_json> close_window(CommandContext& ctx, const NoArgs&) {
  auto label = ctx.current_window();
  // Without a known calling window nothing is destroyed and the error is returned.
  if (!label) return label.error();
  if (auto destroyed = ctx.shell().destroy_window(*label); !destroyed) return destroyed.error();
  return nlohmann::ordered_json(nullptr);
}

}  // namespace tessmarch::app

#include "app/commands/quit_commands.hpp"

namespace tessmarch::app {

Result<nlohmann::json> quit_app(CommandContext& ctx, const NoArgs&) {
  ctx.shell().exit(0);
  return nlohmann::json(nullptr);
}

Result<nlohmann::json> close_window(CommandContext& ctx, const NoArgs&) {
  auto label = ctx.current_window();
  if (!label) return label.error();
  if (auto destroyed = ctx.shell().destroy_window(*label); !destroyed) return destroyed.error();
  return nlohmann::json(nullptr);
}

}  // namespace tessmarch::app

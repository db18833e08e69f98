// The story map's question which device produced a wheel event of the page.
#pragma once

#include <nlohmann/json.hpp>

#include "app/command.hpp"

namespace tessmarch::app {

struct MapScrollSourceArgs {
  double timestamp_ms = 0;  // wall-clock milliseconds of the page's wheel event
};
void decode(const ArgReader& r, MapScrollSourceArgs& args);
// true (touchpad), false (wheel with notches) or null (no matching sample); never an
// error. The samples are read on the main thread, where they are recorded.
Result<nlohmann::ordered_json> map_scroll_source(CommandContext& ctx, const MapScrollSourceArgs& args);

}  // namespace tessmarch::app

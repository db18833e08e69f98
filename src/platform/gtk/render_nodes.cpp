#include "platform/gtk/render_nodes.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <string_view>
#include <system_error>

namespace tessmarch::gtk {

bool offers_render_node(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return false;
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    // A node this user may not open is no device to draw with either.
    if (std::string_view(name).starts_with("renderD") && !entry.is_directory(error) &&
        ::access(entry.path().c_str(), R_OK | W_OK) == 0)
      return true;
  }
  return false;
}

bool draws_on_processor() {
  static const bool on_processor = !offers_render_node();
  return on_processor;
}

void prepare_processor_drawing() {
  // The emulated graphics library rasterises slowly but composites finished tiles fast: a
  // composited page without a device has its tiles rasterised on the processor. A value the
  // user set is kept.
  if (draws_on_processor()) ::setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", 0);
}

}  // namespace tessmarch::gtk

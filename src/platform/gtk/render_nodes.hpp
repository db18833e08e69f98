// Whether the machine has a graphics device the page can draw with.
#pragma once

#include <filesystem>

namespace tessmarch::gtk {

// The folder the kernel lists its graphics devices in.
inline constexpr char kGraphicsDeviceFolder[] = "/dev/dri";

// True when `folder` holds a render node (renderD128 and on) this user may open: a device a
// process may draw with without owning a display. Without one, the graphics library is emulated
// on the processor, which is slower than the page drawing on the processor directly.
bool offers_render_node(const std::filesystem::path& folder = kGraphicsDeviceFolder);

// True when this machine offers no render node: pages are then drawn on the processor, and a
// window that asks for composited drawing gets it rasterised on the processor as well.
bool draws_on_processor();

// Run before any thread or web process starts: the web processes read it from their environment.
void prepare_processor_drawing();

}  // namespace tessmarch::gtk

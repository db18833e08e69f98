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

}  // namespace tessmarch::gtk

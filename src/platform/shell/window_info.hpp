/*
 * A plain value describing one window, as Shell::windows() lists them.
 */
#pragma once

#include <string>

namespace tessmarch::shell {

struct WindowInfo {
  std::string label;
  std::string title;
  bool visible = true;
  bool focused = false;
};

}  // namespace tessmarch::shell

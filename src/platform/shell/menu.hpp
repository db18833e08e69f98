// The native menu as data: the shell realises it and reports chosen items by id.
#pragma once

#include <string>
#include <vector>

namespace tessmarch::shell {

struct MenuItem {
  enum class Kind { kAction, kSeparator, kSubmenu, kStandard };
  Kind kind = Kind::kAction;
  std::string id;
  std::string label;
  std::string accelerator;  // e.g. "<Primary>s"; empty for none
  bool enabled = true;
  std::vector<MenuItem> children;
};

struct Menu {
  std::vector<MenuItem> items;  // top-level submenus
};

}  // namespace tessmarch::shell

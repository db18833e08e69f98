// Reading WordprocessingML by local names: generators differ in the prefix they bind.
#pragma once

#include <string_view>

#include <pugixml.hpp>

namespace tessmarch::docx_import {

inline std::string_view local_name(const pugi::xml_node& node) {
  std::string_view name = node.name();
  auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

inline bool is(const pugi::xml_node& node, std::string_view name) {
  return node.type() == pugi::node_element && local_name(node) == name;
}

inline pugi::xml_node child(const pugi::xml_node& node, std::string_view name) {
  for (auto c : node.children())
    if (is(c, name)) return c;
  return {};
}

inline pugi::xml_attribute attribute(const pugi::xml_node& node, std::string_view name) {
  for (auto a : node.attributes()) {
    std::string_view full = a.name();
    auto colon = full.find(':');
    if ((colon == std::string_view::npos ? full : full.substr(colon + 1)) == name) return a;
  }
  return {};
}

// A toggle property is on when present without a false value.
inline bool property_on(const pugi::xml_node& properties, std::string_view name) {
  auto p = child(properties, name);
  if (!p) return false;
  auto value = attribute(p, "val");
  if (!value) return true;
  std::string_view v = value.value();
  return !(v == "0" || v == "false" || v == "off");
}

}  // namespace tessmarch::docx_import

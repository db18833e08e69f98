// The application context handed to the shell: configuration, window definitions,
// permission tables and the embedded interface files.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessmarch::shell {

struct WindowDefinition {
  std::string label;
  std::string title;
  std::string url;
  double width = 800;
  double height = 600;
  double min_width = 0;
  double min_height = 0;
  bool resizable = true;
  bool visible = true;
};

struct EmbeddedFile {
  std::string_view path;
  std::string_view compressed;  // Brotli
};

// The compiled-in interface files; `lookup` answers exact paths only.
struct EmbeddedFiles {
  std::function<const EmbeddedFile*(std::string_view path)> lookup;
  std::vector<std::string_view> csp_source_hashes;
  std::size_t count = 0;
};

struct AppContext {
  std::string identifier;
  std::string product_name;
  std::string version;
  std::vector<WindowDefinition> windows;
  EmbeddedFiles embedded;
};

}  // namespace tessmarch::shell

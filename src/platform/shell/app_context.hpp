// The application context handed to the shell: configuration, window definitions,
// permission tables and the embedded interface files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/command_authority.hpp"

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

// The compiled-in interface files. `lookup` answers the decompressed content of
// an exact path ("/index.html") in a new buffer, or nothing; safe from any thread.
struct EmbeddedFiles {
  std::function<std::optional<std::string>(std::string_view path)> lookup;
  // "'sha256-<Base64>'" of every script file, sorted.
  std::vector<std::string_view> csp_source_hashes;
  std::size_t count = 0;
};

struct AppContext {
  std::string identifier;
  std::string product_name;
  std::string version;
  std::vector<WindowDefinition> windows;
  // Sent with every page of the application's origin.
  std::string content_security_policy;
  EmbeddedFiles embedded;
  // Checks every facility call of the interface; absent, every call is refused.
  std::shared_ptr<const CommandAuthority> authority;
};

}  // namespace tessmarch::shell

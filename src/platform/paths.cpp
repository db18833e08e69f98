/*
 * Builds the application's data and log folder paths from environment variables, falling back to
 * the home folder. It only computes paths and creates nothing.
 */
#include "platform/paths.hpp"

#include <cstdlib>

namespace tessmarch::paths {

namespace {
// An XDG variable counts only when it holds an absolute path.
Result<std::filesystem::path> base(const char* variable, const char* fallback_under_home) {
  // An empty or relative value falls through to HOME, which must itself be absolute.
  if (const char* value = std::getenv(variable); value && value[0] == '/') return std::filesystem::path(value);
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return Error("no home folder is set");
  return std::filesystem::path(home) / fallback_under_home;
}
}  // namespace

Result<std::filesystem::path> app_data_dir(std::string_view identifier) {
  auto root = base("XDG_DATA_HOME", ".local/share");
  if (!root) return root.error();
  // The identifier must be relative, since joining an absolute path would discard the root.
  return *root / identifier;
}

Result<std::filesystem::path> app_log_dir(std::string_view identifier) {
  auto root = base("XDG_STATE_HOME", ".local/state");
  if (!root) return root.error();
  return *root / identifier / "logs";
}

}  // namespace tessmarch::paths

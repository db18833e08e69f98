// The file facility's whole-file text access: which path a call may reach, and
// reading and writing it. A path is either absolute and granted in the
// file-access scope, or relative to the application's configuration folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_system.hpp"
#include "platform/result.hpp"
#include "platform/shell/access_scopes.hpp"

namespace tessmarch::facilities {

inline constexpr char kForbiddenPath[] = "forbidden path: {}";
inline constexpr char kAppConfigBase[] = "appConfig";

struct FacilityPath {
  std::filesystem::path path;
  // Inside the application's own folder, which may still have to be made.
  bool in_app_folder = false;
};

// Without `base_dir`: an absolute path that `scope` allows, judged also on the
// path with its links resolved when only a granted folder covers it. With
// "appConfig": a relative path without ".." below `app_config_dir`.
// Errors: "forbidden path: {}", "unknown base folder: {}".
Result<FacilityPath> resolve_facility_path(std::string_view path, const std::optional<std::string>& base_dir,
                                           const shell::AccessScope* scope,
                                           const std::filesystem::path& app_config_dir,
                                           files::FileSystem& fs = files::real_file_system());

// The file's text; a file that is not UTF-8 is refused.
Result<std::string> read_text_file(const FacilityPath& file, files::FileSystem& fs = files::real_file_system());

// Replaces the file's content through a flushed temporary sibling, so a crash
// leaves the old or the new text, never a mix. The application's own folder is
// made when missing.
Result<void> write_text_file(const FacilityPath& file, std::string_view contents,
                             files::FileSystem& fs = files::real_file_system());

}  // namespace tessmarch::facilities

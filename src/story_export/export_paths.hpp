// The path rules of story exports: which folder an export goes to, and which
// relative paths inside it a script or media copy may take.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace tessmarch::story_export {

inline constexpr char kFolderUnavailable[] = "Export folder is unavailable. Choose the folder again.";
inline constexpr char kInvalidExportPath[] = "Invalid export path: {}";
inline constexpr char kBrokenExportLink[] = "Broken export symlink: {}";
inline constexpr char kBlockedByDirectory[] = "An export file is blocked by a directory: {}";

// The canonical export folder for an absolute, existing folder (links followed).
// With `renpy`, a project folder that holds a `game` folder gives that `game` folder.
Result<std::filesystem::path> export_directory(std::string_view directory, bool renpy);

// `folder` joined with `relative` once the relative path passed every rule: "/"-
// separated segments, none empty, "." or "..", no NUL, ":" or "\"; every link on the
// way resolves; the result stays inside the folder; nothing but a regular file is
// in its place. The join is not canonicalised.
Result<std::filesystem::path> export_path(const std::filesystem::path& folder, std::string_view relative);

// The relative paths that name existing regular files below `folder` (links
// followed), in the given order. The first path export_path refuses ends the
// answer with its error.
Result<std::vector<std::string>> existing_export_files(const std::filesystem::path& folder,
                                                       const std::vector<std::string>& relatives);

}  // namespace tessmarch::story_export

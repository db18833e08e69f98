// The one containment check for every path under a root folder (the assets folder,
// an export folder), and the write that goes with it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/files/file_system.hpp"
#include "platform/result.hpp"

namespace tessmarch::asset_access {

inline constexpr char kAssetsDirUnavailable[] = "Assets directory is unavailable: ";
inline constexpr char kFailedToResolveAssetPath[] = "Failed to resolve asset path: ";
inline constexpr char kEscapesAssetsDir[] = "Asset path escapes the assets directory";
inline constexpr char kMustStayWithinAssetsDir[] = "Asset path must stay within the assets directory";

// Accepts `candidate` when, with the symbolic links of every existing component
// resolved, it lies inside `root` (component by component). A candidate that does
// not exist yet is judged by its nearest existing ancestor. Refused: "." or ".."
// components in the candidate, a dangling link (it could point anywhere once
// written through), a root that cannot be resolved.
Result<void> verify_containment(const std::filesystem::path& root, const std::filesystem::path& candidate);

// Writes `bytes` to `candidate` after verify_containment, replacing the file in one
// step without following a link at the final component (a link there is replaced
// by the file, never written through). Missing folders are not created.
Result<void> write_contained_file(const std::filesystem::path& root, const std::filesystem::path& candidate,
                                  std::span<const std::uint8_t> bytes,
                                  files::FileSystem& fs = files::real_file_system());

}  // namespace tessmarch::asset_access

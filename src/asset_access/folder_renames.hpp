// Moving a document's asset folder after the document was renamed, and a board's
// asset folder after the board was renamed. A move never replaces anything at
// its target: a folder that appears there after the checks is kept.
#pragma once

#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

#include "asset_access/assets_location.hpp"
#include "platform/files/file_system.hpp"
#include "platform/result.hpp"

namespace tessmarch::asset_access {

inline constexpr char kOldFolderMatchesCurrent[] = "Old asset folder already matches the current document name";
inline constexpr char kAssetFolderMissing[] = "Asset folder does not exist: {}";
inline constexpr char kAssetFolderExists[] = "Asset folder already exists: {}";
inline constexpr char kFailedToInspectAssetFolder[] = "Failed to inspect asset folder {}: {}";
inline constexpr char kAssetFolderNotDirectory[] = "Asset folder is not a directory: {}";
inline constexpr char kFailedToRenameAssetFolder[] = "Failed to rename asset folder {}: {}";
inline constexpr char kBoardFolderExists[] = "Board asset folder already exists: {}";
inline constexpr char kFailedToInspectBoardFolder[] = "Failed to inspect board asset folder {}: {}";
inline constexpr char kBoardFolderNotDirectory[] = "Board asset folder is not a directory: {}";
inline constexpr char kFailedToRenameBoardFolder[] = "Failed to rename board asset folder {}: {}";

struct FolderMove {
  std::filesystem::path old_path;
  std::filesystem::path new_path;
  bool moved = false;
};
// {oldPath, newPath}, and `moved` as well when `with_moved`.
nlohmann::ordered_json folder_move_json(const FolderMove& move, bool with_moved);

// `old_folder_name` names the folder as it exists ("doc-old-title"); it is only
// sanitised as a display name.
Result<FolderMove> rename_document_asset_folder(const AssetsLocation& location, std::string_view old_folder_name,
                                                files::FileSystem& fs = files::real_file_system());

// A missing source folder (also under the board's own name, as older versions
// made it) is no failure: the answer says nothing moved.
Result<FolderMove> rename_board_asset_folder(const AssetsLocation& location, std::string_view old_board_name,
                                             std::string_view new_board_name,
                                             files::FileSystem& fs = files::real_file_system());

}  // namespace tessmarch::asset_access

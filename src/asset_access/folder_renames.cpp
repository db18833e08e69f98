/*
 * Renames asset folders to match a new document or board name. Both operations compute the source
 * and target, check both, inspect the source without following links, and then rename without
 * replacing. The checks give precise messages, while the rename itself protects a target that
 * appears in between. They differ on a missing source: an error for a document, an unmoved answer
 * for a board.
 */
#include "asset_access/folder_renames.hpp"

#include <cerrno>

#include <fmt/format.h>

#include "asset_access/display_names.hpp"
#include "asset_access/folder_names.hpp"
#include "platform/text/utf8.hpp"

namespace tessmarch::asset_access {

namespace fsys = std::filesystem;

namespace {

// A dangling link, or any other failure of stat, counts as not existing.
bool exists_following_links(files::FileSystem& fs, const fsys::path& path) {
  return fs.stat(path, files::Follow::kLinks).has_value();
}

// JSON text has to be valid UTF-8 and file names need not be; serialising the raw bytes could
// throw.
std::string shown(const fsys::path& path) { return text::replace_invalid_utf8(path.native()); }

}  // namespace

nlohmann::ordered_json folder_move_json(const FolderMove& move, bool with_moved) {
  nlohmann::ordered_json j{{"oldPath", shown(move.old_path)}, {"newPath", shown(move.new_path)}};
  if (with_moved) j["moved"] = move.moved;
  return j;
}

Result<FolderMove> rename_document_asset_folder(const AssetsLocation& location, std::string_view old_folder_name,
                                                files::FileSystem& fs) {
  const auto current = document_asset_folder_name_from_path(location.document_path);
  // Leaves one component, so the source stays directly under the assets folder: "../x" becomes
  // "..-x", and ".." becomes the fallback.
  const auto old_name = sanitize_display_name(old_folder_name, kUntitledDocument);
  if (old_name == current) return Error(kOldFolderMatchesCurrent);
  const auto old_path = location.assets_dir / old_name;
  const auto new_path = location.assets_dir / current;
  if (!exists_following_links(fs, old_path)) return Error(fmt::format(kAssetFolderMissing, old_path.string()));
  if (exists_following_links(fs, new_path)) return Error(fmt::format(kAssetFolderExists, new_path.string()));
  // The lookup above follows links, so a link to a folder gets this far; this one sees the link
  // itself, which is then refused as not a directory.
  auto st = fs.stat(old_path, files::Follow::kNoLinks);
  if (!st) return Error(fmt::format(kFailedToInspectAssetFolder, old_path.string(), st.error().message));
  if (st->kind != files::FileKind::kDirectory) return Error(fmt::format(kAssetFolderNotDirectory, old_path.string()));
  if (auto moved = fs.rename_no_replace(old_path, new_path); !moved)
    return Error(fmt::format(kFailedToRenameAssetFolder, old_path.string(), moved.error().message));
  return FolderMove{old_path, new_path, true};
}

Result<FolderMove> rename_board_asset_folder(const AssetsLocation& location, std::string_view old_board_name,
                                             std::string_view new_board_name, files::FileSystem& fs) {
  const auto boards =
      location.assets_dir / document_asset_folder_name_from_path(location.document_path) / kBoardsFolderName;
  const auto old_folder = board_asset_folder_name(old_board_name);
  const auto new_folder = board_asset_folder_name(new_board_name);
  // Names are compared as slugs: "My Board" and "my board!" both give board-my-board, so there is
  // nothing to move.
  if (old_folder == new_folder) return FolderMove{boards / old_folder, boards / old_folder, false};

  // The slug folder has precedence. For "Old Plans", board-old-plans is tried first, and a folder
  // named "Old Plans" is used only when that is missing.
  const auto legacy = sanitize_display_name(old_board_name, kUntitledBoard);
  fsys::path source = boards / old_folder;
  if (!exists_following_links(fs, source)) {
    if (legacy != old_folder && exists_following_links(fs, boards / legacy))
      source = boards / legacy;
    else
      return FolderMove{boards / old_folder, boards / new_folder, false};
  }
  const auto target = boards / new_folder;
  // The second test catches a dangling link at the target, which the first reports as absent.
  if (exists_following_links(fs, target) || files::exists_no_follow(fs, target))
    return Error(fmt::format(kBoardFolderExists, target.string()));
  auto st = fs.stat(source, files::Follow::kNoLinks);
  if (!st) return Error(fmt::format(kFailedToInspectBoardFolder, source.string(), st.error().message));
  if (st->kind != files::FileKind::kDirectory) return Error(fmt::format(kBoardFolderNotDirectory, source.string()));
  if (auto moved = fs.rename_no_replace(source, target); !moved) {
    // A target that appeared after the check gets the same message as one found by it.
    if (moved.error().code == EEXIST) return Error(fmt::format(kBoardFolderExists, target.string()));
    return Error(fmt::format(kFailedToRenameBoardFolder, source.string(), moved.error().message));
  }
  // Reports the folder actually moved, which may be the one under the board's own name.
  return FolderMove{source, target, true};
}

}  // namespace tessmarch::asset_access

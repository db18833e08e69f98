// Where a document's media lives: the assets folder beside the document, the path
// of a card's media reference under it, and the "ready" record of a prepared file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "document_io/document_handle.hpp"
#include "platform/result.hpp"

namespace tessmarch::asset_access {

inline constexpr char kCannotDetermineParentDirectory[] = "Cannot determine parent directory";

struct AssetsLocation {
  std::filesystem::path document_folder;
  std::filesystem::path assets_dir;
  std::filesystem::path document_path;
};

// Why locating failed: a message, or the folder needs a user grant first (which
// this platform never asks for; callers still answer it).
struct FolderAccessRequired {};
using AssetsLocationError = std::variant<std::string, FolderAccessRequired>;

// Lexical only: nothing on disk is consulted. Fails with
// kCannotDetermineParentDirectory for an empty path or a root.
std::variant<AssetsLocation, AssetsLocationError> resolve_document_assets_dir(
    const document_io::DocumentHandle& handle);

// The path of a card's media reference relative to the assets folder, or the
// refusal text. "./x" is document-relative, anything else board-relative.
Result<std::string> assets_relative_path_for_reference(const std::filesystem::path& document_path,
                                                       std::string_view board_name, std::string_view reference);

struct ReadyAsset {
  std::string absolute_path;
  std::uint64_t size = 0;
  std::optional<std::uint64_t> mtime_ms;
  std::string revision;  // "<size>-<mtimeMs or 0>"
  bool download_required = false;
};
// Keys `absolutePath`, `size`, `mtimeMs`, `revision`, `downloadRequired`.
void to_json(nlohmann::ordered_json& j, const ReadyAsset& ready);

// Never fails: a file that vanished gives size 0 and no time.
ReadyAsset ready_from_metadata(const std::filesystem::path& path, bool download_required);

}  // namespace tessmarch::asset_access

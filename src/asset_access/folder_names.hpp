// The names of the folders that hold a document's media, derived from the
// document's file name and the board's name.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tessmarch::asset_access {

inline constexpr char kAssetsFolderName[] = "assets";
inline constexpr char kBoardsFolderName[] = "boards";

// Lower-case ASCII letters and digits with single "-" between runs of anything
// else (German umlauts and ß spelled out, compatibility forms decomposed, accents
// dropped); `fallback` when nothing is left.
std::string slugify_folder_name(std::string_view name, std::string_view fallback);

// "doc-" and the slug of the document's file stem ("untitled-document" when empty).
std::string document_asset_folder_name_from_path(const std::filesystem::path& document_path);

// "board-" and the slug of the board name ("untitled-board" when empty).
std::string board_asset_folder_name(std::string_view board_name);

}  // namespace tessmarch::asset_access

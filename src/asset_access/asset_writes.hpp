// Media files the interface writes into a document's assets folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "asset_access/assets_location.hpp"
#include "platform/files/file_system.hpp"
#include "platform/result.hpp"

namespace tessmarch::asset_access {

inline constexpr char kAssetPathCannotBeEmpty[] = "Asset path cannot be empty";
inline constexpr char kFailedToWriteAsset[] = "Failed to write asset {}: {}";

struct WrittenAsset {
  std::filesystem::path path;
  // The document's asset folder did not exist before this write made it, so the
  // grants made when the document was opened do not cover it.
  bool created_document_folder = false;
};

// The "/"-separated name as plain components: "" and "." after the first are
// dropped; a leading "/" or "." or any ".." is refused.
Result<std::filesystem::path> plain_relative_path(std::string_view filename);

// Creates the assets folder (even when the name is then refused), checks the
// target stays inside it, creates its folders and replaces the file in one step.
Result<WrittenAsset> write_asset_file(const AssetsLocation& location, std::string_view filename,
                                      std::span<const std::uint8_t> data,
                                      files::FileSystem& fs = files::real_file_system());

}  // namespace tessmarch::asset_access

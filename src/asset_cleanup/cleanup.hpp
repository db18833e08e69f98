// Media files in a document's board asset folders that nothing refers to any
// more: listed for confirmation, then moved to the trash after every requested
// file has been checked again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "document_io/document_handle.hpp"
#include "platform/result.hpp"

namespace tessmarch::asset_cleanup {

enum class Scope { kActiveBoard, kAllBoards };

struct UnusedAsset {
  std::string relative_path;
  std::string absolute_path;
  std::uint64_t size = 0;
};

struct UnusedAssetReport {
  std::string assets_dir;
  std::vector<UnusedAsset> files;
  std::uint64_t total_bytes = 0;
};
nlohmann::ordered_json to_json(const UnusedAssetReport& report);

struct DeletedAssetsReport {
  std::vector<UnusedAsset> deleted_files;
  std::uint64_t total_bytes = 0;
};
nlohmann::ordered_json to_json(const DeletedAssetsReport& report);

struct CleanupRequest {
  document_io::DocumentHandle handle;
  std::vector<std::string> board_names;
  std::vector<std::string> referenced_paths;
  std::vector<std::string> reference_texts;
};

Result<UnusedAssetReport> preview_unused(const CleanupRequest& request, Scope scope);

// Never unlinks: each file goes to the trash, so a mistaken clean-up can be undone
// from the file manager. `trash` is the desktop's trash unless a test says otherwise.
using Trash = std::function<Result<void>(const std::filesystem::path&)>;
Result<DeletedAssetsReport> delete_unused(const CleanupRequest& request, const std::vector<std::string>& relative_paths,
                                          const Trash& trash = {});

}  // namespace tessmarch::asset_cleanup

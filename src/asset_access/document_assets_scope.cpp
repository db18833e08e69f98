/*
 * Finds the document's asset folder from its path and grants it to the file-access scope first,
 * then to the asset protocol; a refusal by the first ends the call before the second is asked.
 */
#include "asset_access/document_assets_scope.hpp"

#include "asset_access/folder_names.hpp"
#include "document_io/path_names.hpp"

namespace tessmarch::asset_access {

Result<void> allow_document_assets_in_scopes(const shell::AppHandle& app, const std::filesystem::path& document_path) {
  auto folder = document_io::lexical_parent(document_path);
  if (!folder) return ok();
  auto assets = *folder / kAssetsFolderName / document_asset_folder_name_from_path(document_path);
  std::error_code ec;
  // With the error code, a folder that cannot be examined counts as absent instead of throwing.
  if (!std::filesystem::is_directory(assets, ec)) return ok();
  auto& scopes = app.shell().access_scopes();
  if (auto* file_access = scopes.file_access()) {
    if (auto allowed = file_access->allow_tree(assets); !allowed) return allowed;
  }
  return scopes.asset_protocol().allow_tree(assets);
}

}  // namespace tessmarch::asset_access

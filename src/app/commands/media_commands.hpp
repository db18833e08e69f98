// Commands of the unused-media clean-up and of the web-image cache.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/command.hpp"
#include "asset_cleanup/cleanup.hpp"
#include "document_io/document_handle.hpp"

namespace tessmarch::app {

struct PreviewUnusedAssetsArgs {
  asset_cleanup::CleanupRequest request;
  asset_cleanup::Scope scope = asset_cleanup::Scope::kActiveBoard;
};
void decode(const ArgReader& r, PreviewUnusedAssetsArgs& args);
// {assetsDir, files: [{relativePath, absolutePath, size}], totalBytes}
Result<nlohmann::ordered_json> preview_unused_assets(CommandContext& ctx, const PreviewUnusedAssetsArgs& args);

struct DeleteUnusedAssetsArgs {
  asset_cleanup::CleanupRequest request;
  std::vector<std::string> relative_paths;
};
void decode(const ArgReader& r, DeleteUnusedAssetsArgs& args);
// {deletedFiles, totalBytes}; the files go to the desktop's trash.
Result<nlohmann::ordered_json> delete_unused_assets(CommandContext& ctx, const DeleteUnusedAssetsArgs& args);

struct CacheRemoteImageArgs {
  document_io::DocumentHandle handle;
  std::string board_name;
  std::string url;
};
void decode(const ArgReader& r, CacheRemoteImageArgs& args);
// {sourceUrl, assetPath, absolutePath, contentType, fetchedAtMs, fromCache}; the
// copy is granted in both access scopes first.
Result<nlohmann::ordered_json> cache_remote_markdown_image(CommandContext& ctx, const CacheRemoteImageArgs& args);

}  // namespace tessmarch::app

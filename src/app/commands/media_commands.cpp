/*
 * Previews and deletes unused assets, and stores web images locally for a board. The preview and
 * the deletion build the same kind of cleanup request; the preview adds a scope, the deletion the
 * list of paths to remove. Neither keeps anything from one call for the next, so the deletion must
 * be sent the full request again. The image command also widens the access scopes, after the copy
 * is stored and before the reply is returned.
 */
#include "app/commands/media_commands.hpp"

#include <stdexcept>

#include "document_io/scopes.hpp"
#include "platform/http/stream_loop.hpp"
#include "remote_images/remote_image_cache.hpp"

namespace tessmarch::asset_cleanup {

// Placed in the namespace of Scope because nlohmann finds from_json by argument-dependent lookup.
// Matching is exact: "activeBoard" is accepted, "ActiveBoard" throws.
void from_json(const nlohmann::json& j, Scope& scope) {
  // get_ref avoids a copy and throws a type error when the value is not a string.
  const auto& name = j.get_ref<const std::string&>();
  if (name == "activeBoard") scope = Scope::kActiveBoard;
  else if (name == "allBoards") scope = Scope::kAllBoards;
  else throw std::invalid_argument("unknown variant `" + name + "`, expected `activeBoard` or `allBoards`");
}

}  // namespace tessmarch::asset_cleanup

namespace tessmarch::app {

using json = nlohmann::ordered_json;

namespace {

void decode_request(const ArgReader& r, asset_cleanup::CleanupRequest& request) {
  request.handle = r.handle("handle");
  request.board_names = r.texts("boardNames");
  request.referenced_paths = r.texts("referencedPaths");
  request.reference_texts = r.texts("referenceTexts");
}

}  // namespace

void decode(const ArgReader& r, PreviewUnusedAssetsArgs& args) {
  args.request.handle = r.handle("handle");
  // Read between the handle and the board names, unlike in decode_request. With both `scope` and
  // `boardNames` malformed, the scope is met first.
  args.scope = r.record<asset_cleanup::Scope>("scope");
  args.request.board_names = r.texts("boardNames");
  args.request.referenced_paths = r.texts("referencedPaths");
  args.request.reference_texts = r.texts("referenceTexts");
}

Result<json> preview_unused_assets(CommandContext&, const PreviewUnusedAssetsArgs& args) {
  auto report = asset_cleanup::preview_unused(args.request, args.scope);
  if (!report) return report.error();
  return asset_cleanup::to_json(*report);
}

void decode(const ArgReader& r, DeleteUnusedAssetsArgs& args) {
  decode_request(r, args.request);
  args.relative_paths = r.texts("relativePaths");
}

Result<json> delete_unused_assets(CommandContext&, const DeleteUnusedAssetsArgs& args) {
  // The request travels with the chosen paths, so the deletion has the reference data at hand and
  // not just a list of files.
  auto report = asset_cleanup::delete_unused(args.request, args.relative_paths);
  if (!report) return report.error();
  return asset_cleanup::to_json(*report);
}

void decode(const ArgReader& r, CacheRemoteImageArgs& args) {
  args.handle = r.handle("handle");
  args.board_name = r.text("boardName");
  args.url = r.text("url");
}

Result<json> cache_remote_markdown_image(CommandContext& ctx, const CacheRemoteImageArgs& args) {
  // The stream loop may fail to start; that is reported before any download is tried. The double
  // dereference below unwraps first the Result, then the pointer it holds.
  auto loop = ctx.runtime().streams();
  if (!loop) return Error("Failed to create remote image client: " + loop.error().message);
  auto cached = remote_images::cache_remote_markdown_image(**loop, args.handle, args.board_name, args.url);
  if (!cached) return cached.error();
  auto app = ctx.app();
  // The file-access scope may be absent, in which case there is no tree to allow. The outcome is
  // discarded on purpose: the image is already cached, so a failed grant does not fail the
  // command. This covers the whole assets directory, while the next call names just the one file.
  if (auto* file_access = app.shell().access_scopes().file_access()) (void)file_access->allow_tree(cached->assets_dir);
  document_io::allow_path_in_scopes(app, cached->absolute_path);
  return remote_images::to_json(*cached);
}

}  // namespace tessmarch::app

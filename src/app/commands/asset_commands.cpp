#include "app/commands/asset_commands.hpp"

#include <sys/stat.h>

#include <exception>
#include <variant>

#include <fmt/format.h>

#include "asset_access/assets_location.hpp"
#include "asset_access/containment.hpp"
#include "document_io/scopes.hpp"

namespace tessmarch::app {

using document_io::DocumentHandle;
using json = nlohmann::ordered_json;

namespace {

json status_only(const char* status) { return json{{"status", status}}; }

json failed(std::string message) { return json{{"status", "failed"}, {"message", std::move(message)}}; }

// Runs `job` on the blocking pool and waits for it. A job that fails to complete
// fails the command with "<command> task failed: <why>".
template <class Job>
Result<json> run_job(CommandContext& ctx, Job job) {
  auto handle = ctx.runtime().spawn_blocking(std::move(job));
  try {
    return handle.get();
  } catch (const std::exception& e) {
    return Error(fmt::format("{} task failed: {}", ctx.command(), e.what()));
  } catch (...) {
    return Error(fmt::format("{} task failed: {}", ctx.command(), "unknown failure"));
  }
}

bool is_regular_file_following_links(const std::filesystem::path& path) {
  struct ::stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

json prepare(const shell::AppHandle& app, const PrepareAssetArgs& args) {
  auto located = asset_access::resolve_document_assets_dir(args.handle);
  if (auto* error = std::get_if<asset_access::AssetsLocationError>(&located)) {
    if (auto* message = std::get_if<std::string>(error)) return failed(*message);
    return status_only("permissionRequired");
  }
  const auto& location = std::get<asset_access::AssetsLocation>(located);

  // The reference is judged before the disk: "../x.png" fails even with no assets folder.
  auto relative = asset_access::assets_relative_path_for_reference(location.document_path, args.board_name,
                                                                   args.asset_path);
  if (!relative) return failed(relative.error().message);

  struct ::stat st {};
  if (::stat(location.assets_dir.c_str(), &st) != 0) return status_only("missing");

  auto candidate = location.assets_dir / *relative;
  if (auto contained = asset_access::verify_containment(location.assets_dir, candidate); !contained)
    return failed(contained.error().message);
  if (!is_regular_file_following_links(candidate)) return status_only("missing");

  document_io::allow_path_in_scopes(app, candidate);
  // The tag first, then the ready record's own fields in their order.
  json ready{{"status", "ready"}};
  ready.update(json(asset_access::ready_from_metadata(candidate, false)));
  return ready;
}

}  // namespace

void decode(const ArgReader& r, PrepareAssetArgs& args) {
  args.handle = r.handle("handle");
  args.asset_path = r.text("assetPath");
  args.board_name = r.text("boardName");
}

Result<json> prepare_asset(CommandContext& ctx, const PrepareAssetArgs& args) {
  auto app = ctx.app();
  // Metadata only, so no gate: a stalled folder holds up this one call, not the reads.
  return run_job(ctx, [app, args] { return prepare(app, args); });
}

void decode(const ArgReader& r, ProjectAccessArgs& args) { args.handle = r.handle("handle"); }

// Every folder is reachable here without a grant; the answers are fixed and
// nothing is kept between calls.
Result<json> find_project_grant(CommandContext& ctx, const ProjectAccessArgs&) {
  return run_job(ctx, [] { return status_only("notRequired"); });
}

Result<json> request_project_directory_access(CommandContext& ctx, const ProjectAccessArgs&) {
  return run_job(ctx, [] {
    return json{{"status", "granted"}, {"lastKnownPath", ""}, {"displayName", ""}};
  });
}

Result<json> retain_project_access(CommandContext& ctx, const ProjectAccessArgs&) {
  return run_job(ctx, [] { return json(nullptr); });
}

Result<json> release_project_access(CommandContext& ctx, const ProjectAccessArgs&) {
  return run_job(ctx, [] { return json(nullptr); });
}

}  // namespace tessmarch::app

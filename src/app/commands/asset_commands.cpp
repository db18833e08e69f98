/*
 * Checks, writes and renames files in a document's assets folder, and also answers the
 * project-access calls and reads the clipboard image. A typical call goes from the document handle
 * to the located folder, then to the file work, then to grants in the access scopes, which let the
 * interface read the result. Preparing an asset and the project-access calls run on the blocking
 * pool through run_job, while writes and renames run in the calling thread. Preparing reports
 * expected trouble as a status object; writes and renames reject the call.
 */
#include "app/commands/asset_commands.hpp"

#include <sys/stat.h>

#include <exception>
#include <memory>
#include <variant>

#include <fmt/format.h>

#include "asset_access/assets_location.hpp"
#include "asset_access/asset_writes.hpp"
#include "asset_access/containment.hpp"
#include "asset_access/document_assets_scope.hpp"
#include "asset_access/folder_renames.hpp"
#include "clipboard_images/clipboard_scan.hpp"
#include "document_io/file_content.hpp"
#include "document_io/scopes.hpp"

namespace tessmarch::app {

using document_io::DocumentHandle;
using json = nlohmann::ordered_json;

namespace {

json status_only(const char* status) { return json{{"status", status}}; }

// The command itself still succeeds: the failure travels as a status with its message inside the
// JSON.
json failed(std::string message) { return json{{"status", "failed"}, {"message", std::move(message)}}; }

// Runs `job` on the blocking pool and waits for it. A job that fails to complete
// fails the command with "<command> task failed: <why>".
template <class Job>
Result<json> run_job(CommandContext& ctx, Job job) {
  auto handle = ctx.runtime().spawn_blocking(std::move(job));
  try {
    // Blocks until the job ends. An exception that comes out becomes a command error below, while
    // a "failed" status returned by the job passes through as a normal answer.
    return handle.get();
  } catch (const std::exception& e) {
    return Error(fmt::format("{} task failed: {}", ctx.command(), e.what()));
  } catch (...) {
    // A thrown value that is not a std::exception has no text to quote, so a fixed one stands in.
    return Error(fmt::format("{} task failed: {}", ctx.command(), "unknown failure"));
  }
}

bool is_regular_file_following_links(const std::filesystem::path& path) {
  struct ::stat st {};
  // stat follows links, so a link to a regular file counts, while a broken link, a folder or a
  // pipe does not.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A chain of checks in which the first failing step decides the status: location, reference,
// folder, containment, file. Only a path that passed them all reaches the grant, so a new check
// belongs before it.
json prepare(const shell::AppHandle& app, const PrepareAssetArgs& args) {
  auto located = asset_access::resolve_document_assets_dir(args.handle);
  // The location error is itself a variant: a string is a real failure with its message, and the
  // other alternative means that folder access has not been granted.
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
  // Any stat failure counts as missing, not just an absent folder. Testing this before the
  // containment check keeps a document without assets from being reported as "failed".
  if (::stat(location.assets_dir.c_str(), &st) != 0) return status_only("missing");

  auto candidate = location.assets_dir / *relative;
  // Must stay ahead of the grant: a candidate that does not pass as contained in the assets folder
  // is refused and never enters the scopes.
  if (auto contained = asset_access::verify_containment(location.assets_dir, candidate); !contained)
    return failed(contained.error().message);
  if (!is_regular_file_following_links(candidate)) return status_only("missing");

  document_io::allow_path_in_scopes(app, candidate);
  // The tag first, then the ready record's own fields in their order.
  json ready{{"status", "ready"}};
  ready.update(json(asset_access::ready_from_metadata(candidate, false)));
  return ready;
}

constexpr char kPermissionRequired[] = "permission-required: folder access has not been granted for this document";

// The same lookup as in prepare, for commands that reject instead of answering a status. Both
// kinds of location error become an Error, the missing permission with the fixed text above.
Result<asset_access::AssetsLocation> locate(const DocumentHandle& handle) {
  auto located = asset_access::resolve_document_assets_dir(handle);
  if (auto* error = std::get_if<asset_access::AssetsLocationError>(&located)) {
    if (auto* message = std::get_if<std::string>(error)) return Error(*message);
    return Error(kPermissionRequired);
  }
  return std::get<asset_access::AssetsLocation>(std::move(located));
}

// The interface lists and reads what the assets folder holds from now on.
void allow_assets_folder_for_file_access(const shell::AppHandle& app, const std::filesystem::path& assets_dir) {
  // There may be no file access scope, and then nothing is granted. A failed grant is ignored too,
  // so it does not turn finished file work into an error.
  if (auto* file_access = app.shell().access_scopes().file_access()) (void)file_access->allow_tree(assets_dir);
}

}  // namespace

void decode(const ArgReader& r, PrepareAssetArgs& args) {
  args.handle = r.handle("handle");
  args.asset_path = r.text("assetPath");
  args.board_name = r.text("boardName");
}

Result<json> prepare_asset(CommandContext& ctx, const PrepareAssetArgs& args) {
  // The job captures copies of the app handle and the arguments, so it holds no reference to ctx
  // or args.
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

// Neither retain nor release counts anything, so a release without a retain gets the same null.
Result<json> retain_project_access(CommandContext& ctx, const ProjectAccessArgs&) {
  return run_job(ctx, [] { return json(nullptr); });
}

Result<json> release_project_access(CommandContext& ctx, const ProjectAccessArgs&) {
  return run_job(ctx, [] { return json(nullptr); });
}

void decode(const ArgReader& r, WriteAssetFileArgs& args) {
  args.handle = r.handle("handle");
  args.filename = r.text("filename");
  args.data = r.bytes("data");
}

Result<json> write_asset_file(CommandContext& ctx, const WriteAssetFileArgs& args) {
  auto location = locate(args.handle);
  if (!location) return location.error();
  auto written = asset_access::write_asset_file(*location, args.filename, args.data);
  if (!written) return written.error();
  auto app = ctx.app();
  // Grants come after the write: first the assets folder for file access, then the file itself. A
  // write that failed has already returned and grants nothing.
  allow_assets_folder_for_file_access(app, location->assets_dir);
  document_io::allow_path_in_scopes(app, written->path);
  // Media of a folder this write made would stay hidden until the document is
  // opened again: the grants of the open did not cover it.
  if (written->created_document_folder)
    (void)asset_access::allow_document_assets_in_scopes(app, location->document_path);
  // JSON text must be UTF-8, but a POSIX file name may hold other bytes. The conversion keeps such
  // a name from breaking the reply, at the price that it comes back altered.
  return json(document_io::lossy_utf8(written->path.native()));
}

void decode(const ArgReader& r, AssetsDirArgs& args) { args.handle = r.handle("handle"); }

Result<json> resolve_assets_dir(CommandContext& ctx, const AssetsDirArgs& args) {
  auto location = locate(args.handle);
  if (!location) return location.error();
  std::error_code ec;
  // With the error_code overload a failed check does not throw and counts as no directory. The
  // path is answered either way; a folder that does not exist yet gets its grant from
  // write_asset_file later.
  if (std::filesystem::is_directory(location->assets_dir, ec)) allow_assets_folder_for_file_access(ctx.app(), location->assets_dir);
  return json(document_io::lossy_utf8(location->assets_dir.native()));
}

void decode(const ArgReader& r, RenameDocumentAssetFolderArgs& args) {
  args.handle = r.handle("handle");
  args.old_folder_name = r.text("oldFolderName");
}

Result<json> rename_document_asset_folder(CommandContext& ctx, const RenameDocumentAssetFolderArgs& args) {
  auto location = locate(args.handle);
  if (!location) return location.error();
  auto move = asset_access::rename_document_asset_folder(*location, args.old_folder_name);
  if (!move) return move.error();
  allow_assets_folder_for_file_access(ctx.app(), location->assets_dir);
  // The moved media must show without reopening the document.
  (void)asset_access::allow_document_assets_in_scopes(ctx.app(), location->document_path);
  // The flag decides whether the reply has a "moved" field: false leaves it out here, true adds it
  // for the board rename.
  return asset_access::folder_move_json(*move, false);
}

void decode(const ArgReader& r, RenameBoardAssetFolderArgs& args) {
  args.handle = r.handle("handle");
  args.old_board_name = r.text("oldBoardName");
  args.new_board_name = r.text("newBoardName");
}

Result<json> rename_board_asset_folder(CommandContext& ctx, const RenameBoardAssetFolderArgs& args) {
  auto location = locate(args.handle);
  if (!location) return location.error();
  auto move = asset_access::rename_board_asset_folder(*location, args.old_board_name, args.new_board_name);
  if (!move) return move.error();
  // Without a move no path has changed, so there is nothing new to grant.
  if (move->moved) {
    allow_assets_folder_for_file_access(ctx.app(), location->assets_dir);
    (void)asset_access::allow_document_assets_in_scopes(ctx.app(), location->document_path);
  }
  return asset_access::folder_move_json(*move, true);
}

void read_clipboard_image_asset(CommandContext& ctx, NoArgs&&, shell::Responder& responder) {
  // Shared ownership keeps the responder alive until the clipboard callback has run, which may be
  // after this function returns.
  auto pending = std::make_shared<shell::Responder>(std::move(responder));
  clipboard_images::read_clipboard_image(ctx.shell(), [pending](Result<std::optional<clipboard_images::ClipboardImage>> found) {
    // Three outcomes: an error rejects, an empty optional means no image was found and resolves
    // null, and an image resolves as JSON. Each early return ends the callback, so the call is
    // answered once.
    if (!found) return pending->reject(found.error());
    if (!*found) return pending->resolve(json(nullptr));
    pending->resolve(clipboard_images::to_json(**found));
  });
}

}  // namespace tessmarch::app

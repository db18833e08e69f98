/*
 * Reads, saves, copies and backs up documents for the interface. Commands that write a file run
 * their work inside document_io::write with their own copies of the arguments, while reads call
 * document_io directly. The two saves resolve the handle to a path, grant that path and then
 * write; the copy commands leave such steps to document_io, and the backup makes no grant here.
 * Typed results become JSON through to_reply, and errors pass on unchanged.
 */
#include "app/commands/document_commands.hpp"

#include "document_io/backups.hpp"
#include "document_io/copies.hpp"
#include "document_io/duplicates.hpp"
#include "document_io/gates.hpp"
#include "document_io/reads.hpp"
#include "document_io/saves.hpp"
#include "document_io/scopes.hpp"

namespace tessmarch::app {

using document_io::DocumentHandle;
using document_io::FileRevision;
using json = nlohmann::ordered_json;

namespace {

// T needs a JSON conversion, which is looked up where the template is used. The result is taken by
// value so that its error can be moved out.
template <class T>
Result<json> to_reply(Result<T> result) {
  if (!result) return std::move(result).error();
  return json(*result);
}

// An absent skip flag means the backup is not skipped. An absent retention stays absent, which
// leaves the choice of a default to the save code.
document_io::SaveOptions save_options(std::optional<std::uint64_t> retention, std::optional<bool> skip) {
  return {retention, skip.value_or(false)};
}

}  // namespace

void decode(const ArgReader& r, HandleArgs& args) { args.handle = r.handle("handle"); }

Result<json> read_file_snapshot_with_scope(CommandContext& ctx, const HandleArgs& args) {
  return to_reply(document_io::read_file_snapshot(ctx.app(), args.handle));
}

Result<json> reveal_backup_folder(CommandContext& ctx, const HandleArgs& args) {
  if (auto shown = document_io::reveal_backup_folder_of(args.handle, ctx.shell().launcher()); !shown)
    return shown.error();
  return json(nullptr);
}

void decode(const ArgReader& r, WriteFileIfUnmodifiedArgs& args) {
  args.handle = r.handle("handle");
  args.expected_revision = r.record<FileRevision>("expectedRevision");
  args.content = r.text("content");
  args.backup_retention = r.optional_unsigned("backupRetention");
  args.skip_backup = r.optional_bool("skipBackup");
}

Result<json> write_file_if_unmodified(CommandContext& ctx, const WriteFileIfUnmodifiedArgs& args) {
  // The job captures this handle and a copy of the arguments, so it needs neither ctx nor the
  // caller's args.
  auto app = ctx.app();
  return to_reply(document_io::write(ctx.runtime(), [app, args] {
    auto path = document_io::resolve_handle(args.handle);
    // Granted before any file work, so the interface may reach the file whatever
    // the outcome.
    document_io::allow_path_in_scopes(app, path);
    // The expected revision goes into the job together with the content, so it is judged next to
    // the write and not out here, where another save could still come in between.
    return document_io::write_if_unmodified_at(path, args.expected_revision, args.content,
                                               save_options(args.backup_retention, args.skip_backup));
  }));
}

void decode(const ArgReader& r, WriteFileWithScopeArgs& args) {
  args.handle = r.handle("handle");
  args.content = r.text("content");
  args.backup_retention = r.optional_unsigned("backupRetention");
  args.skip_backup = r.optional_bool("skipBackup");
}

// The save that takes no expected revision, so no comparison is asked for. Otherwise it follows
// write_file_if_unmodified, with the grant before the write.
Result<json> write_file_with_scope(CommandContext& ctx, const WriteFileWithScopeArgs& args) {
  auto app = ctx.app();
  return to_reply(document_io::write(ctx.runtime(), [app, args] {
    auto path = document_io::resolve_handle(args.handle);
    document_io::allow_path_in_scopes(app, path);
    return document_io::write_with_scope_at(path, args.content, save_options(args.backup_retention, args.skip_backup));
  }));
}

void decode(const ArgReader& r, SaveReadOnlyCopyArgs& args) {
  args.handle = r.handle("handle");
  args.content = r.text("content");
  // The timestamp is text supplied by the interface; no clock is read here.
  args.copy_timestamp = r.text("copyTimestamp");
}

Result<json> save_read_only_copy_next_to_source(CommandContext& ctx, const SaveReadOnlyCopyArgs& args) {
  auto app = ctx.app();
  return to_reply(document_io::write(ctx.runtime(), [app, args] {
    // Receives the handle, not a resolved path. Unlike in the saves, the path is neither resolved
    // nor granted at this level.
    return document_io::save_read_only_copy(app, args.handle, args.content, args.copy_timestamp);
  }));
}

void decode(const ArgReader& r, DuplicateFileArgs& args) {
  args.handle = r.handle("handle");
  args.content = r.text("content");
}

Result<json> duplicate_file_next_to_source(CommandContext& ctx, const DuplicateFileArgs& args) {
  auto app = ctx.app();
  return to_reply(document_io::write(ctx.runtime(), [app, args] {
    return document_io::duplicate_file_next_to_source(app, args.handle, args.content);
  }));
}

void decode(const ArgReader& r, CreateBackupFileArgs& args) {
  args.handle = r.handle("handle");
  args.content = r.text("content");
  args.backup_retention = r.optional_unsigned("backupRetention");
}

Result<json> create_backup_file(CommandContext& ctx, const CreateBackupFileArgs& args) {
  // The return type is spelled out so that both the error and the true convert to it. The true
  // only marks success and is not sent; the interface gets null.
  auto done = document_io::write(ctx.runtime(), [args]() -> Result<bool> {
    // A bookmark is backed up through its last known path, as the saves do.
    auto path = document_io::resolve_handle(args.handle);
    // The default retention is filled in here because this call takes a plain value, whereas the
    // saves pass the optional on.
    auto written = document_io::write_backup_file_for_path(
        path, args.content, args.backup_retention.value_or(document_io::kDefaultBackupRetention));
    if (!written) return written.error();
    return true;
  });
  if (!done) return done.error();
  return json(nullptr);
}

void decode(const ArgReader& r, CreateBookmarkArgs& args) { args.url = r.text("url"); }

// The arguments are decoded as for other commands but not used: creating and resolving bookmarks
// are both refused with the same fixed error.
Result<json> create_bookmark(CommandContext&, const CreateBookmarkArgs&) {
  return Error(document_io::kBookmarksUnsupported);
}

void decode(const ArgReader& r, ResolveBookmarkArgs& args) { args.bookmark_data = r.text("bookmarkData"); }

Result<json> resolve_bookmark(CommandContext&, const ResolveBookmarkArgs&) {
  return Error(document_io::kBookmarksUnsupported);
}

void decode(const ArgReader& r, ReadFileBytesArgs& args) { args.path = r.path("path"); }

// Takes a plain path where the snapshot read takes a document handle, so no handle is resolved on
// the way.
Result<json> read_file_bytes_with_scope(CommandContext& ctx, const ReadFileBytesArgs& args) {
  return to_reply(document_io::read_file_bytes(ctx.app(), args.path));
}

}  // namespace tessmarch::app

// Commands of document files: reads, saves, backups, copies, duplicates, bookmarks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/command.hpp"
#include "document_io/document_handle.hpp"
#include "document_io/file_revision.hpp"

namespace tessmarch::app {

// Shared by the snapshot read and the backup-folder command, so a field added here is decoded for
// both.
struct HandleArgs {
  document_io::DocumentHandle handle;
};
// The decode overloads are told apart by their second parameter alone, so each argument set needs
// a struct of its own even where its fields match another's. With a void return, a bad argument
// can only be reported by throwing.
void decode(const ArgReader& r, HandleArgs& args);
Result<nlohmann::ordered_json> read_file_snapshot_with_scope(CommandContext& ctx, const HandleArgs& args);
Result<nlohmann::ordered_json> reveal_backup_folder(CommandContext& ctx, const HandleArgs& args);

// Holds the fields of WriteFileWithScopeArgs plus expected_revision. That field is not optional,
// so a caller that has no revision to offer needs write_file_with_scope instead.
struct WriteFileIfUnmodifiedArgs {
  document_io::DocumentHandle handle;
  document_io::FileRevision expected_revision;
  std::string content;
  // An omitted count stays distinct from an explicit 0, which lets the handler tell "not given"
  // from "none".
  std::optional<std::uint64_t> backup_retention;
  // Three states reach the handler: absent, false and true. Test has_value() before reading the
  // flag.
  std::optional<bool> skip_backup;
};
void decode(const ArgReader& r, WriteFileIfUnmodifiedArgs& args);
Result<nlohmann::ordered_json> write_file_if_unmodified(CommandContext& ctx, const WriteFileIfUnmodifiedArgs& args);

struct WriteFileWithScopeArgs {
  document_io::DocumentHandle handle;
  std::string content;
  std::optional<std::uint64_t> backup_retention;
  std::optional<bool> skip_backup;
};
void decode(const ArgReader& r, WriteFileWithScopeArgs& args);
Result<nlohmann::ordered_json> write_file_with_scope(CommandContext& ctx, const WriteFileWithScopeArgs& args);

struct SaveReadOnlyCopyArgs {
  document_io::DocumentHandle handle;
  std::string content;
  // Text supplied by the caller; no clock is read for it here.
  std::string copy_timestamp;
};
void decode(const ArgReader& r, SaveReadOnlyCopyArgs& args);
Result<nlohmann::ordered_json> save_read_only_copy_next_to_source(CommandContext& ctx, const SaveReadOnlyCopyArgs& args);

// No field names a destination, so the handler has to settle it from the handle.
struct DuplicateFileArgs {
  document_io::DocumentHandle handle;
  std::string content;
};
void decode(const ArgReader& r, DuplicateFileArgs& args);
Result<nlohmann::ordered_json> duplicate_file_next_to_source(CommandContext& ctx, const DuplicateFileArgs& args);

// Takes a retention count like the two write commands but has no skip_backup.
struct CreateBackupFileArgs {
  document_io::DocumentHandle handle;
  std::string content;
  std::optional<std::uint64_t> backup_retention;
};
void decode(const ArgReader& r, CreateBackupFileArgs& args);
Result<nlohmann::ordered_json> create_backup_file(CommandContext& ctx, const CreateBackupFileArgs& args);

struct CreateBookmarkArgs {
  std::string url;
};
void decode(const ArgReader& r, CreateBookmarkArgs& args);
Result<nlohmann::ordered_json> create_bookmark(CommandContext& ctx, const CreateBookmarkArgs& args);

struct ResolveBookmarkArgs {
  std::string bookmark_data;
};
void decode(const ArgReader& r, ResolveBookmarkArgs& args);
Result<nlohmann::ordered_json> resolve_bookmark(CommandContext& ctx, const ResolveBookmarkArgs& args);

// Addressed by a plain path where the other file commands of this header take a DocumentHandle.
struct ReadFileBytesArgs {
  std::string path;
};
void decode(const ArgReader& r, ReadFileBytesArgs& args);
Result<nlohmann::ordered_json> read_file_bytes_with_scope(CommandContext& ctx, const ReadFileBytesArgs& args);

}  // namespace tessmarch::app

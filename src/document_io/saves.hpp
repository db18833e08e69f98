// Saving documents: the conditional save that refuses to overwrite a file changed
// on disk and keeps a backup of the old content first, and the plain save.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "document_io/backups.hpp"
#include "document_io/file_revision.hpp"
#include "platform/files/file_system.hpp"
#include "platform/result.hpp"

namespace tessmarch::document_io {

struct SaveOutcome {
  enum class Status { kSaved, kConflict, kBackupFailed };
  Status status = Status::kSaved;
  FileRevision revision;  // after the save; the current one otherwise
  std::string message;    // kBackupFailed only
};
// Keys `status` ("saved", "conflict", "backupFailed"), then `message` for a failed
// backup, then `revision`.
void to_json(nlohmann::ordered_json& j, const SaveOutcome& outcome);

struct SaveOptions {
  std::optional<std::uint64_t> backup_retention;  // absent: 10
  bool skip_backup = false;
};

// The blocking job of `write_file_if_unmodified` on a resolved path: conflict when
// the file's size or hash differ from `expected` (nothing written), saved without
// touching the file when the content is equal, backup failed when the backup of
// the on-disk content fails (nothing written); otherwise the content replaces the
// file in one step and the answer carries the revision of what was written.
Result<SaveOutcome> write_if_unmodified_at(const std::filesystem::path& path, const FileRevision& expected,
                                           std::string_view content, const SaveOptions& options,
                                           files::FileSystem& fs = files::real_file_system(),
                                           const UnixClock& clock = system_unix_seconds);

// The blocking job of `write_file_with_scope`: creates a missing file, otherwise
// backs up differing content (unless skipped) and replaces it. Answers the
// revision of what was written.
Result<FileRevision> write_with_scope_at(const std::filesystem::path& path, std::string_view content,
                                         const SaveOptions& options,
                                         files::FileSystem& fs = files::real_file_system(),
                                         const UnixClock& clock = system_unix_seconds);

// "size={} mtime_ms={} hash={}" as the conflict warning writes a revision.
std::string revision_log_text(const FileRevision& revision);

}  // namespace tessmarch::document_io

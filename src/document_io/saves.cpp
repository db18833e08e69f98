/*
 * Saves document text, keeping a backup of what it replaces. One entry point compares the file on
 * disk with the revision the caller expects and answers a conflict instead of writing; the other
 * writes without that check and creates the file when there is none to examine. Where they replace
 * a file, both go in the same order: read the current text, keep the backup unless it is switched
 * off, replace the content, then compute the revision of what was written.
 */
#include "document_io/saves.hpp"

#include <functional>
#include <optional>

#include <fmt/format.h>

#include "document_io/file_content.hpp"
#include "platform/logging/logging.hpp"

namespace tessmarch::document_io {

namespace fsys = std::filesystem;

void to_json(nlohmann::ordered_json& j, const SaveOutcome& outcome) {
  j = nlohmann::ordered_json::object();
  switch (outcome.status) {
    case SaveOutcome::Status::kSaved: j["status"] = "saved"; break;
    case SaveOutcome::Status::kConflict: j["status"] = "conflict"; break;
    case SaveOutcome::Status::kBackupFailed:
      j["status"] = "backupFailed";
      j["message"] = outcome.message;
      break;
  }
  // Sent with every status: the revision found on disk for a conflict or a failed backup, that of
  // the saved content after a save.
  j["revision"] = outcome.revision;
}

std::string revision_log_text(const FileRevision& revision) {
  auto mtime = revision.mtime_ms ? fmt::format("Some({})", *revision.mtime_ms) : std::string("None");
  // substr stops at the end of a shorter string, so an expected hash of fewer than 12 characters
  // is logged whole.
  return fmt::format("size={} mtime_ms={} hash={}", revision.size, mtime, revision.hash.substr(0, 12));
}

namespace {

std::uint64_t retention_of(const SaveOptions& options) {
  // Only a missing value selects the default; an explicit 0 is passed on as 0.
  return options.backup_retention.value_or(kDefaultBackupRetention);
}

Result<FileRevision> written_revision(const fsys::path& path, std::string_view content, files::FileSystem& fs) {
  auto revision = revision_of_written_content(path, content, fs);
  if (!revision) return Error(fmt::format(kComputeRevisionFailed, path.string(), revision.error().message));
  return revision;
}

// A backup kept as a further name of the old file is flushed just before the new
// content takes the document's place; until then the save can still be refused.
struct LinkedBackup {
  std::optional<fsys::path> file;
  // Set only when the flush fails, which lets the caller tell a failed backup from any other
  // failure of the write.
  std::optional<std::string> failure;

  std::function<files::IoResult<void>()> flusher(files::FileSystem& fs) {
    if (!file) return {};
    // Captures this and fs by reference, so the LinkedBackup must stay in place until the write
    // has returned; both callers keep it as a local.
    return [this, &fs]() -> files::IoResult<void> {
      auto flushed = flush_linked_backup(fs, *file);
      if (!flushed) failure = flushed.error().message;
      return flushed;
    };
  }
};

}  // namespace

Result<SaveOutcome> write_if_unmodified_at(const fsys::path& path, const FileRevision& expected,
                                           std::string_view content, const SaveOptions& options,
                                           files::FileSystem& fs, const UnixClock& clock) {
  files::FileStat examined;
  // Text, revision and examination come from one read, so the comparison and the backup concern
  // the same content.
  auto read = read_content_with_revision(path, fs, &examined);
  if (!read) return read.error();
  const auto& current_text = read->content;
  auto& current = read->revision;

  if (!same_revision(current, expected)) {
    logging::logger("app_lib")->warn("write_file_if_unmodified conflict path={} expected={} current={}",
                                     path.string(), revision_log_text(expected), revision_log_text(current));
    return SaveOutcome{SaveOutcome::Status::kConflict, std::move(current), {}};
  }
  // Equal text needs neither backup nor write, and the file keeps its modification time.
  if (current_text == content) return SaveOutcome{SaveOutcome::Status::kSaved, std::move(current), {}};

  LinkedBackup backup;
  if (!options.skip_backup) {
    // The backup holds what is on disk now, not what is about to be written.
    auto kept = keep_backup_of_file(path, examined, current_text, retention_of(options), fs, clock);
    if (!kept) return SaveOutcome{SaveOutcome::Status::kBackupFailed, std::move(current), kept.error().message};
    backup.file = std::move(*kept);
  }
  if (auto written = write_file_content(path, content, fs, backup.flusher(fs)); !written) {
    if (backup.failure) return SaveOutcome{SaveOutcome::Status::kBackupFailed, std::move(current), *backup.failure};
    return Error(fmt::format(kWriteFileContentFailed, path.string(), written.error().message));
  }
  // The new content is already in place, so an error from here on does not mean the old text is
  // still on disk.
  auto revision = written_revision(path, content, fs);
  if (!revision) return revision.error();
  return SaveOutcome{SaveOutcome::Status::kSaved, std::move(*revision), {}};
}

Result<FileRevision> write_with_scope_at(const fsys::path& path, std::string_view content,
                                         const SaveOptions& options, files::FileSystem& fs, const UnixClock& clock) {
  // A failed stat is taken as nothing there. If something does exist, such as a dangling link or a
  // file made in the meantime, the creation is refused and nothing is overwritten.
  if (!fs.stat(path, files::Follow::kLinks)) {
    if (auto created = write_new_file_content(path, content, fs); !created) return created.error();
    return written_revision(path, content, fs);
  }
  files::FileStat examined;
  auto existing = read_file_content(path, fs, examined);
  if (!existing) return existing.error();
  LinkedBackup backup;
  // Equal text skips only the backup here; the file is still written again, unlike in
  // write_if_unmodified_at.
  if (!options.skip_backup && *existing != content) {
    auto kept = keep_backup_of_file(path, examined, *existing, retention_of(options), fs, clock);
    if (!kept) return Error(backup_failed_message(kept.error().message));
    backup.file = std::move(*kept);
  }
  if (auto written = write_file_content(path, content, fs, backup.flusher(fs)); !written) {
    if (backup.failure) return Error(backup_failed_message(*backup.failure));
    return written.error();
  }
  return written_revision(path, content, fs);
}

}  // namespace tessmarch::document_io

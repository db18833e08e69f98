// Copies of a document's on-disk content kept in `_backup` beside it before a save
// overwrites it, named after the document and the UTC time, pruned to a retention.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document_io/document_handle.hpp"
#include "platform/files/file_system.hpp"
#include "platform/launcher.hpp"
#include "platform/result.hpp"

namespace tessmarch::document_io {

inline constexpr char kBackupFolderName[] = "_backup";
inline constexpr char kLegacyBackupFolderName[] = ".kanban-backups";
inline constexpr std::uint64_t kDefaultBackupRetention = 10;

inline constexpr char kCannotDetermineFileStem[] = "Cannot determine file stem";
inline constexpr char kCannotDetermineParentDirectory[] = "Cannot determine parent directory";
inline constexpr char kFailedToMigrateLegacyFolder[] = "Failed to migrate legacy backup folder: {}";
inline constexpr char kFailedToReadLegacyFolder[] = "Failed to read legacy backup folder: {}";
inline constexpr char kFailedToMigrateLegacyFile[] = "Failed to migrate legacy backup file: {}";
inline constexpr char kNoBackupFolderForBookmarks[] = "Backup folders are not available for bookmark handles";

// Whole seconds since 1970 (UTC); a clock before 1970 reads 0. Injectable so that
// tests can date backups, also backwards.
using UnixClock = std::function<std::uint64_t()>;
std::uint64_t system_unix_seconds();

struct CivilTime {
  unsigned year = 1970;
  unsigned month = 1;  // 1-12
  unsigned day = 1;    // 1-31
  unsigned hour = 0;
  unsigned minute = 0;
  unsigned second = 0;
};
CivilTime civil_from_unix_seconds(std::uint64_t seconds);

// 0 keeps 1, above 100 keeps 100.
std::uint64_t clamp_backup_retention(std::uint64_t retention);

// "<stem>-YYYY-MM-DDThhmmss.md".
std::string backup_file_name(std::string_view stem, std::uint64_t unix_seconds);

// "Backup failed: {}".
std::string backup_failed_message(std::string_view error);

// The names of the document's backups in `folder`: "<stem>-", exactly 17 bytes,
// ".md". Listing order; empty when the folder cannot be listed.
std::vector<std::string> list_backup_files(files::FileSystem& fs, const std::filesystem::path& folder,
                                           std::string_view stem);

// The `_backup` folder beside the document, after moving the files of a legacy
// `.kanban-backups` folder into it. Creates `_backup` only when migrating.
Result<std::filesystem::path> prepare_backup_folder(const std::filesystem::path& document_path,
                                                    files::FileSystem& fs = files::real_file_system());

// Writes one backup of `content` (flushed to the device) and prunes the
// document's older backups to the clamped retention. The backup just written is
// never pruned, even when the clock went backwards. A folder that cannot be listed
// afterwards leaves the backup standing and answers success.
Result<void> write_backup_file_for_path(const std::filesystem::path& document_path, std::string_view content,
                                        std::uint64_t retention, files::FileSystem& fs = files::real_file_system(),
                                        const UnixClock& clock = system_unix_seconds);

// The backup a save keeps just before it replaces the document by a rename: the
// document's file itself gets the backup's name (a hard link), so its bytes are
// not written again. `examined` is what the save's read found; when the file is no
// longer that one, or the file system cannot link (another file system, no hard
// links), `content` is written as the backup instead. Answers the linked backup,
// which flush_linked_backup makes durable before the rename, or nullopt when the
// backup was written (and flushed). Pruned as write_backup_file_for_path.
Result<std::optional<std::filesystem::path>> keep_backup_of_file(
    const std::filesystem::path& document_path, const files::FileStat& examined, std::string_view content,
    std::uint64_t retention, files::FileSystem& fs = files::real_file_system(),
    const UnixClock& clock = system_unix_seconds);
// Flushes a linked backup's folder entry to the device.
files::IoResult<void> flush_linked_backup(files::FileSystem& fs, const std::filesystem::path& backup_file);

// Creates the document's `_backup` (after the legacy migration) and shows it in
// the file manager.
Result<void> reveal_backup_folder_of(const DocumentHandle& handle, platform::Launcher& launcher,
                                     files::FileSystem& fs = files::real_file_system());

}  // namespace tessmarch::document_io

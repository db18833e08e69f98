/*
 * Keeps timestamped backups beside a document and removes the oldest beyond a retention. Both ways
 * of making one first settle the place: the stem is checked, a legacy folder is merged in, the
 * folder is made and the clock gives the name. The backup is then either written as a copy or made
 * as a hard link to the document's file, with the copy as fallback. Pruning comes last, so a
 * backup that failed costs no older one. File system access goes through the interface passed in,
 * and the time through an injected clock.
 */
#include "document_io/backups.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include <fmt/format.h>

#include "document_io/detail/atomic_write.hpp"
#include "document_io/file_content.hpp"
#include "document_io/path_names.hpp"

namespace tessmarch::document_io {

namespace fsys = std::filesystem;

namespace {
// The length of "YYYY-MM-DDThhmmss": 10 for the date, 1 for the T and 6 for the time.
constexpr std::size_t kTimestampBytes = 17;
constexpr std::uint64_t kMaxRetention = 100;

bool is_leap(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool exists(files::FileSystem& fs, const fsys::path& path) { return fs.stat(path, files::Follow::kLinks).has_value(); }
}  // namespace

std::uint64_t system_unix_seconds() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

// Takes whole years and then whole months off the day count. 5,097,600 seconds are 59 days: 1970
// keeps all 59, January leaves 28, February's 28 leave 0, and the result is 1 March. In a leap
// year the same 59 would stop in February, on the 29th.
CivilTime civil_from_unix_seconds(std::uint64_t seconds) {
  CivilTime t;
  auto days = static_cast<std::uint32_t>(seconds / 86'400);
  t.year = 1970;
  for (;;) {
    unsigned in_year = is_leap(t.year) ? 366 : 365;
    if (days < in_year) break;
    days -= in_year;
    ++t.year;
  }
  const unsigned month_days[] = {31, is_leap(t.year) ? 29u : 28u, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  t.month = 1;
  for (unsigned length : month_days) {
    if (days < length) break;
    days -= length;
    ++t.month;
  }
  t.day = days + 1;
  t.hour = static_cast<unsigned>(seconds / 3600 % 24);
  t.minute = static_cast<unsigned>(seconds / 60 % 60);
  t.second = static_cast<unsigned>(seconds % 60);
  return t;
}

std::uint64_t clamp_backup_retention(std::uint64_t retention) { return std::clamp<std::uint64_t>(retention, 1, kMaxRetention); }

// The fields are zero-padded and run from year to second, so for one stem sorting the names as
// text also sorts them by time, which pruning relies on.
std::string backup_file_name(std::string_view stem, std::uint64_t unix_seconds) {
  auto t = civil_from_unix_seconds(unix_seconds);
  return fmt::format("{}-{:04}-{:02}-{:02}T{:02}{:02}{:02}.md", stem, t.year, t.month, t.day, t.hour, t.minute,
                     t.second);
}

std::string backup_failed_message(std::string_view error) { return fmt::format("Backup failed: {}", error); }

// The exact length keeps documents with similar names apart. For the stem "plan",
// "plan-2024-05-01T120000.md" has 4+1+17+3 = 25 bytes and matches, while
// "plan-b-2024-05-01T120000.md" has 27 and belongs to another document. Names are compared as
// converted text but returned raw, so that they still name the file on disk.
std::vector<std::string> list_backup_files(files::FileSystem& fs, const fsys::path& folder, std::string_view stem) {
  std::vector<std::string> out;
  auto names = fs.list_dir(folder);
  if (!names) return out;
  const std::string prefix = std::string(stem) + "-";
  for (const auto& raw : *names) {
    auto name = lossy_utf8(raw);
    if (name.size() != prefix.size() + kTimestampBytes + 3) continue;
    if (!name.starts_with(prefix) || !name.ends_with(".md")) continue;
    out.push_back(raw);
  }
  return out;
}

Result<fsys::path> prepare_backup_folder(const fsys::path& document_path, files::FileSystem& fs) {
  // No hidden flag to clear on this platform: `_backup` is visible by its name.
  auto folder = lexical_parent(document_path);
  if (!folder) return Error(kCannotDetermineParentDirectory);
  auto backup = *folder / kBackupFolderName;
  auto legacy = *folder / kLegacyBackupFolderName;
  // Without a legacy folder the path is returned unmade, so callers that need the folder create it
  // themselves.
  if (!exists(fs, legacy)) return backup;

  if (!exists(fs, backup)) {
    if (auto moved = fs.rename(legacy, backup); !moved)
      return Error(fmt::format(kFailedToMigrateLegacyFolder, moved.error().message));
    return backup;
  }
  if (auto made = files::make_dirs(fs, backup); !made) return files::to_error(made.error());
  // With both folders present the files move one by one. A failed move stops the merge with the
  // earlier files already in place, and a later call carries on with what is left. The legacy
  // folder itself is not removed.
  auto names = fs.list_dir(legacy);
  if (!names) return Error(fmt::format(kFailedToReadLegacyFolder, names.error().message));
  for (const auto& name : *names) {
    auto st = fs.stat(legacy / name, files::Follow::kLinks);
    if (!st || st->kind != files::FileKind::kRegular) continue;
    // A name already taken in `_backup` stays behind rather than overwrite it.
    if (exists(fs, backup / name)) continue;
    if (auto moved = fs.rename(legacy / name, backup / name); !moved)
      return Error(fmt::format(kFailedToMigrateLegacyFile, moved.error().message));
  }
  return backup;
}

namespace {

struct BackupPlace {
  fsys::path folder;
  std::string stem;
  std::string name;
  fsys::path file() const { return folder / name; }
};

// The backup's folder (made, after the legacy migration) and name.
Result<BackupPlace> backup_place(const fsys::path& document_path, files::FileSystem& fs, const UnixClock& clock) {
  auto stem = file_stem_of(document_path);
  if (!stem || !is_valid_utf8(*stem)) return Error(kCannotDetermineFileStem);
  auto folder = prepare_backup_folder(document_path, fs);
  if (!folder) return folder.error();
  if (auto made = files::make_dirs(fs, *folder); !made) return files::to_error(made.error());
  auto name = backup_file_name(*stem, clock());
  return BackupPlace{std::move(*folder), std::move(*stem), std::move(name)};
}

void prune_backups(files::FileSystem& fs, const BackupPlace& place, std::uint64_t retention) {
  auto older = list_backup_files(fs, place.folder, place.stem);
  // The new backup is taken out of the candidates before sorting. After the clock went backwards
  // it could sort as the oldest and would be the first to go.
  older.erase(std::remove(older.begin(), older.end(), place.name), older.end());
  std::sort(older.begin(), older.end());
  // The new backup uses up one place, and the clamp to at least 1 keeps the subtraction from
  // wrapping. With a retention of 10 and 12 older backups, 9 stay and the first 3 in order are
  // removed.
  const auto keep_older = static_cast<std::size_t>(clamp_backup_retention(retention) - 1);
  if (older.size() <= keep_older) return;
  for (std::size_t i = 0; i < older.size() - keep_older; ++i) {
    // Only files: a folder that happens to carry a backup's name is not ours.
    auto st = fs.stat(place.folder / older[i], files::Follow::kNoLinks);
    if (!st || st->kind == files::FileKind::kDirectory) continue;
    (void)fs.remove(place.folder / older[i]);
  }
}

Result<void> copy_as_backup(files::FileSystem& fs, const BackupPlace& place, std::string_view content) {
  // Flushed like the document itself, and a link planted under the backup's name
  // is replaced rather than written through.
  if (auto written = detail::replace_file(fs, place.file(), content, files::Follow::kNoLinks); !written)
    return files::to_error(written.error());
  return ok();
}

// Device and inode show a file that was swapped for another, size and modification time one that
// was edited in place.
bool same_unchanged_file(const files::FileStat& a, const files::FileStat& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && a.mtime_seconds == b.mtime_seconds &&
         a.mtime_nanoseconds == b.mtime_nanoseconds;
}

// Gives the document's file the backup's name, through a temporary name so that
// an earlier backup of the same second is replaced in one step. False, with
// nothing left behind, when the file system cannot link or the file is no longer
// the one that was read.
bool link_as_backup(files::FileSystem& fs, const fsys::path& document_path, const files::FileStat& examined,
                    const BackupPlace& place) {
  // The process id and the counter keep temporary names apart between processes and between
  // threads. The ".link" ending keeps a leftover one out of the backup list.
  static std::atomic<unsigned> counter{0};
  const auto temp = place.folder / fmt::format(".{}.tessmarch-{}-{}.link", place.name, ::getpid(),
                                               counter.fetch_add(1));
  if (!fs.link(document_path, temp)) return false;
  // Checked after linking and through the new name, so the file compared is the very one that was
  // linked, even if the document was replaced in the meantime.
  auto linked = fs.stat(temp, files::Follow::kNoLinks);
  if (!linked || !same_unchanged_file(*linked, examined) || !fs.rename(temp, place.file())) {
    (void)fs.remove(temp);
    return false;
  }
  // A rename onto a name of the same file changes nothing and leaves the
  // temporary name; it goes too.
  if (files::exists_no_follow(fs, temp)) (void)fs.remove(temp);
  return true;
}

}  // namespace

Result<void> write_backup_file_for_path(const fsys::path& document_path, std::string_view content,
                                        std::uint64_t retention, files::FileSystem& fs, const UnixClock& clock) {
  auto place = backup_place(document_path, fs, clock);
  if (!place) return place.error();
  if (auto copied = copy_as_backup(fs, *place, content); !copied) return copied;
  prune_backups(fs, *place, retention);
  return ok();
}

Result<std::optional<fsys::path>> keep_backup_of_file(const fsys::path& document_path,
                                                      const files::FileStat& examined, std::string_view content,
                                                      std::uint64_t retention, files::FileSystem& fs,
                                                      const UnixClock& clock) {
  auto place = backup_place(document_path, fs, clock);
  if (!place) return place.error();
  std::optional<fsys::path> linked;
  // A linked backup shares its bytes with the document until the document is replaced by a rename.
  // Writing to the document in place would change the backup as well.
  if (link_as_backup(fs, document_path, examined, *place)) {
    linked = place->file();
  } else if (auto copied = copy_as_backup(fs, *place, content); !copied) {
    return copied.error();
  }
  prune_backups(fs, *place, retention);
  return linked;
}

files::IoResult<void> flush_linked_backup(files::FileSystem& fs, const fsys::path& backup_file) {
  // The file's bytes are the document's as it stood; only the new name needs to
  // reach the device before the document is replaced.
  return fs.sync_dir(backup_file.parent_path());
}

Result<void> reveal_backup_folder_of(const DocumentHandle& handle, platform::Launcher& launcher,
                                     files::FileSystem& fs) {
  if (!handle.is_path()) return Error(kNoBackupFolderForBookmarks);
  auto folder = prepare_backup_folder(resolve_handle(handle), fs);
  if (!folder) return folder.error();
  // The folder may not exist yet when nothing was migrated, and the file manager needs one to
  // show.
  if (auto made = files::make_dirs(fs, *folder); !made) return files::to_error(made.error());
  return platform::reveal_in_file_manager(launcher, *folder);
}

}  // namespace tessmarch::document_io

/*
 * Puts new content in a temporary file in the target's own folder, then renames it over the
 * target, so the name leads to the old bytes or the new ones. The target is examined first,
 * because its kind can refuse the write and its owner and mode are carried over to the temporary.
 * Write, flush, close, the caller's hook, rename and folder flush then follow in that order. A
 * failure before the rename takes effect removes the temporary.
 */
#include "document_io/detail/atomic_write.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>

#include <fmt/format.h>

namespace tessmarch::document_io::detail {

namespace fsys = std::filesystem;
using files::FileSystem;
using files::IoError;
using files::IoResult;

namespace {

fsys::path temp_path_for(const fsys::path& target, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  // For `a.md` in process 70 the first name is `.a.md.tessmarch-70-0-0.tmp`; a retry gives
  // `.a.md.tessmarch-70-1-1.tmp`.
  auto name = fmt::format(".{}.tessmarch-{}-{}-{}.tmp", target.filename().string(), ::getpid(),
                          counter.fetch_add(1), attempt);
  // The same folder keeps both names on one filesystem, which a rename needs.
  return target.parent_path() / name;
}

IoResult<int> create_temp(FileSystem& fs, const fsys::path& target, bool existed, fsys::path& temp) {
  files::OpenMode mode;
  mode.access = files::OpenMode::kWrite;
  mode.create = true;
  mode.exclusive = true;
  // An existing file's content never sits in a file more open than the original;
  // the mode is copied over before anything is written.
  mode.permissions = existed ? 0600 : 0666;
  for (unsigned attempt = 0;; ++attempt) {
    temp = temp_path_for(target, attempt);
    auto fd = fs.open(temp, mode);
    // Only a taken name is retried, for nine names at most; any other error returns at once.
    // `temp` then holds the last name tried.
    if (fd || fd.error().code != EEXIST || attempt >= 8) return fd;
  }
}

}  // namespace

IoResult<void> replace_file(FileSystem& fs, const fsys::path& target, std::span<const char> data,
                            files::Follow examine, const BeforeRename& before_rename) {
  auto existing = fs.stat(target, examine);
  if (existing && existing->kind == files::FileKind::kDirectory) return files::io_error(EISDIR);
  // A link seen without following it is replaced by the file, not written through.
  if (existing && existing->kind == files::FileKind::kSymlink) existing = files::io_error(ENOENT);
  if (existing && existing->kind != files::FileKind::kRegular) return files::io_error(EINVAL);
  const bool existed = existing.has_value();

  fsys::path temp;
  auto fd = create_temp(fs, target, existed, temp);
  if (!fd) return fd.error();
  files::FdGuard guard(fs, *fd);
  auto abandon = [&](const IoError& error) -> IoResult<void> {
    (void)guard.close();
    (void)fs.remove(temp);
    return error;
  };

  if (existed) {
    // Only root may give a file away; anyone else keeps their own ownership.
    if (auto owned = fs.set_owner(guard.get(), existing->uid, existing->gid);
        !owned && owned.error().code != EPERM)
      return abandon(owned.error());
    // The mode follows the owner, because changing the owner can clear set-user-ID and
    // set-group-ID bits.
    if (auto moded = fs.set_mode(guard.get(), existing->mode); !moded) return abandon(moded.error());
  }
  if (auto written = files::write_all(fs, guard.get(), data); !written) return abandon(written.error());
  if (auto synced = fs.sync(guard.get()); !synced) return abandon(synced.error());
  if (auto closed = guard.close(); !closed) {
    (void)fs.remove(temp);
    return closed.error();
  }
  if (before_rename) {
    if (auto ready = before_rename(); !ready) {
      (void)fs.remove(temp);
      return ready.error();
    }
  }
  if (auto renamed = fs.rename(temp, target); !renamed) {
    (void)fs.remove(temp);
    return renamed.error();
  }
  // Flushing the folder makes the rename itself durable. An error here is returned although the
  // new content is already in place.
  return fs.sync_dir(target.parent_path());
}

}  // namespace tessmarch::document_io::detail

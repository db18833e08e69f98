/*
 * Reads, replaces, creates and copies side files through the FileSystem behind fs_. The writers
 * open their output exclusively, write, sync and close it, then sync its folder; replace does this
 * on a temporary file and renames it over the target in between. A failed exclusive open removes
 * nothing, because the file there belongs to someone else. The readers refuse links twice, by stat
 * and again by a no-follow open, since the path can change between the two. No lock is taken, so
 * concurrent replacements are not put in order here.
 */
#include "story_map_store/local_files.hpp"

#include <cerrno>

#include <fmt/format.h>

#include "platform/text/utf8.hpp"
#include "story_map_store/sidecar_names.hpp"

namespace tessmarch::story_map_store {
namespace {

using files::FileKind;
using files::FileSystem;
using files::Follow;
using files::OpenMode;

// Request size once the length known from stat has been read.
constexpr std::size_t kTailChunk = 4096;
constexpr std::size_t kCopyChunk = 1 << 16;

Error error_of(const files::IoError& e) { return files::to_error(e); }

// ENOTDIR means that a parent in the path is not a folder, so the file cannot exist either.
bool is_missing(const files::IoError& e) { return e.code == ENOENT || e.code == ENOTDIR; }

// A write may take only part of the bytes, so the rest is offered again. Zero progress is an
// error, as the loop would otherwise never end.
Result<void> write_whole(FileSystem& fs, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    auto written = fs.write(fd, bytes);
    if (!written) return error_of(written.error());
    if (*written == 0) return Error(kShortWrite);
    bytes.remove_prefix(*written);
  }
  return ok();
}

// Writes, flushes and closes a file this call created exclusively; on any failure
// the file is removed again, so nothing half-written stays behind.
Result<void> fill_created_file(FileSystem& fs, files::FdGuard& fd, const std::filesystem::path& path,
                               std::string_view bytes, std::optional<std::uint32_t> mode) {
  Result<void> done = ok();
  // The mode is set while the file is still empty, so its content is never exposed under broader
  // creation permissions.
  if (mode) {
    if (auto set = fs.set_mode(fd.get(), *mode); !set) done = error_of(set.error());
  }
  if (done) done = write_whole(fs, fd.get(), bytes);
  if (done) {
    // Must precede the close and, in replace, the rename; otherwise a crash could leave the final
    // name on a file whose data never reached the device.
    if (auto synced = fs.sync(fd.get()); !synced) done = error_of(synced.error());
  }
  if (done) {
    // Closed by hand because a close can still report a failed write, which would be lost if it
    // were left to the guard.
    if (auto closed = fd.close(); !closed) done = error_of(closed.error());
  }
  if (!done) (void)fs.remove(path);
  return done;
}

// A new or renamed entry lives in the folder, so syncing the file alone does not make it durable.
// A bare file name has no parent part and is skipped.
Result<void> sync_parent(FileSystem& fs, const std::filesystem::path& path) {
  const auto parent = path.parent_path();
  if (parent.empty()) return ok();
  if (auto synced = fs.sync_dir(parent); !synced) return error_of(synced.error());
  return ok();
}

OpenMode exclusive_create() {
  OpenMode mode;
  mode.access = OpenMode::kWrite;
  mode.create = true;
  mode.exclusive = true;
  mode.no_follow = true;
  mode.permissions = 0666;
  return mode;
}

}  // namespace

Result<std::optional<std::string>> LocalFiles::read(const std::filesystem::path& path) const {
  FileSystem& fs = *fs_;
  // Judged without following links: a link would make the map read (and later
  // replaced) somewhere other than beside its document.
  auto info = fs.stat(path, Follow::kNoLinks);
  if (!info) {
    if (is_missing(info.error())) return std::optional<std::string>();
    return error_of(info.error());
  }
  if (info->kind == FileKind::kSymlink) return Error(fmt::format(kSidecarIsLink, path.string()));
  if (info->kind != FileKind::kRegular) return Error(fmt::format(kSidecarNotRegular, path.string()));
  if (info->size > kMaxSidecarBytes) return Error(kSidecarTooLarge);

  OpenMode mode;
  mode.no_follow = true;
  auto opened = fs.open(path, mode);
  if (!opened) {
    // The file can vanish between stat and open; that counts as missing, just as above.
    if (is_missing(opened.error())) return std::optional<std::string>();
    // With no-follow, ELOOP shows a link that took the file's place after the stat.
    if (opened.error().code == ELOOP) return Error(fmt::format(kSidecarIsLink, path.string()));
    return error_of(opened.error());
  }
  files::FdGuard fd(fs, *opened);

  const auto expected_size = static_cast<std::size_t>(info->size);
  std::string text;
  text.reserve(expected_size + kTailChunk);
  std::size_t length = 0;
  while (true) {
    // The file may have grown since the stat: never read more than one byte past
    // the limit.
    if (length > kMaxSidecarBytes) return Error(kSidecarTooLarge);
    // A file of 10,000 bytes is asked for whole first; the next request, of 4096, returns 0 and
    // ends the loop. Short reads just ask again for the remainder.
    const std::size_t wanted = length < expected_size ? expected_size - length : kTailChunk;
    // At exactly the limit this is 1, and that one byte is enough to prove the file too large. It
    // cannot be 0 here, so a read of 0 bytes does mean the end.
    const std::size_t want = std::min<std::size_t>(wanted, kMaxSidecarBytes + 1 - length);
    text.resize(length + want);
    auto n = fs.read(fd.get(), std::span<char>(text.data() + length, want));
    if (!n) return error_of(n.error());
    if (*n == 0) break;
    length += *n;
  }
  // Cuts off the unused room of the last request.
  text.resize(length);
  // Checked on the whole text, since a read can split a multi-byte character.
  if (!text::is_valid_utf8(text)) return Error(kNotUtf8);
  return std::optional<std::string>(std::move(text));
}

Result<void> LocalFiles::replace(const std::filesystem::path& path, std::string_view bytes) const {
  FileSystem& fs = *fs_;
  const auto temporary = temporary_path(path);
  auto opened = fs.open(temporary, exclusive_create());
  if (!opened) return error_of(opened.error());  // someone else's file: not ours to remove
  files::FdGuard fd(fs, *opened);

  // The map keeps the permissions the user gave the file it replaces.
  std::optional<std::uint32_t> mode;
  // Without a regular file to replace, the mode stays unset and the creation permissions stand.
  if (auto previous = fs.stat(path, Follow::kNoLinks); previous && previous->kind == FileKind::kRegular)
    mode = previous->mode;
  if (auto filled = fill_created_file(fs, fd, temporary, bytes, mode); !filled) return filled;
  // The temporary is complete, synced and closed by now, so path shows either the old content or
  // all of the new.
  if (auto renamed = fs.rename(temporary, path); !renamed) {
    (void)fs.remove(temporary);
    return error_of(renamed.error());
  }
  // Past the rename there is no temporary left to remove, so a failure here is reported with the
  // new content already in place.
  return sync_parent(fs, path);
}

Result<void> LocalFiles::create_new(const std::filesystem::path& path, std::string_view bytes) const {
  FileSystem& fs = *fs_;
  // No temporary is used: the exclusive open is what prevents overwriting, and the file is visible
  // under its name while it is being filled.
  auto opened = fs.open(path, exclusive_create());
  if (!opened) return error_of(opened.error());
  files::FdGuard fd(fs, *opened);
  if (auto filled = fill_created_file(fs, fd, path, bytes, std::nullopt); !filled) return filled;
  if (auto synced = sync_parent(fs, path); !synced) {
    (void)fs.remove(path);
    return synced;
  }
  return ok();
}

// Copies bytes as they are: neither the size limit nor UTF-8 is checked, and the source's
// permissions are not carried over.
Result<void> LocalFiles::copy_new(const std::filesystem::path& source, const std::filesystem::path& target) const {
  FileSystem& fs = *fs_;
  auto info = fs.stat(source, Follow::kNoLinks);
  if (!info) return error_of(info.error());
  if (info->kind == FileKind::kSymlink) return Error(fmt::format(kSidecarIsLink, source.string()));
  if (info->kind != FileKind::kRegular) return Error(fmt::format(kSidecarNotRegular, source.string()));
  OpenMode mode;
  mode.no_follow = true;
  auto opened = fs.open(source, mode);
  if (!opened) {
    if (opened.error().code == ELOOP) return Error(fmt::format(kSidecarIsLink, source.string()));
    return error_of(opened.error());
  }
  files::FdGuard in(fs, *opened);

  // Created only after the source is open, so a refused source leaves no empty target.
  auto created = fs.open(target, exclusive_create());
  if (!created) return error_of(created.error());
  files::FdGuard out(fs, *created);
  Result<void> done = ok();
  std::string chunk(kCopyChunk, '\0');
  while (done) {
    auto n = fs.read(in.get(), std::span<char>(chunk.data(), chunk.size()));
    if (!n) {
      done = error_of(n.error());
      break;
    }
    if (*n == 0) break;
    done = write_whole(fs, out.get(), std::string_view(chunk.data(), *n));
  }
  if (done) {
    if (auto synced = fs.sync(out.get()); !synced) done = error_of(synced.error());
  }
  if (done) {
    if (auto closed = out.close(); !closed) done = error_of(closed.error());
  }
  if (done) done = sync_parent(fs, target);
  // Reached only after this call created the target itself, so the removal cannot hit a file that
  // was there before.
  if (!done) (void)fs.remove(target);
  return done;
}

}  // namespace tessmarch::story_map_store

#include "document_io/file_content.hpp"

#include "document_io/detail/atomic_write.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <fmt/format.h>

namespace tessmarch::document_io {

namespace fsys = std::filesystem;
using files::FileSystem;
using files::IoError;
using files::IoResult;

namespace {

constexpr int kMaxLinkHops = 40;

// The file a write replaces: the path itself, or the file a link (chain) points
// to, so that the link stays a link.
IoResult<fsys::path> write_target(FileSystem& fs, const fsys::path& path) {
  fsys::path current = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    auto st = fs.stat(current, files::Follow::kNoLinks);
    if (!st || st->kind != files::FileKind::kSymlink) return current;
    auto target = fs.read_link(current);
    if (!target) return target.error();
    current = target->is_absolute() ? *target : current.parent_path() / *target;
  }
  return files::io_error(ELOOP);
}

IoResult<void> write_replacing(FileSystem& fs, const fsys::path& path, std::span<const char> data,
                               const detail::BeforeRename& before_rename = {}) {
  auto target = write_target(fs, path);
  if (!target) return target.error();
  return detail::replace_file(fs, *target, data, files::Follow::kLinks, before_rename);
}

}  // namespace

namespace {

// Where the valid UTF-8 at `p` ends: `end` when all of it is valid, the start of a
// sequence cut off by `end`, or, with `invalid` set, the first bad byte.
const unsigned char* utf8_valid_until(const unsigned char* p, const unsigned char* end, bool& invalid) {
  invalid = false;
  while (p < end) {
    // Documents are mostly ASCII: skip such bytes 32 and 8 at a time.
    while (end - p >= 32) {
      std::uint64_t w[4];
      std::memcpy(w, p, 32);
      if (((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ULL) != 0) break;
      p += 32;
    }
    if (p == end) break;
    if (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        p += 8;
        continue;
      }
    }
    unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int extra = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      if (c == 0xE0) lo = 0xA0;  // overlong
      if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      if (c == 0xF0) lo = 0x90;  // overlong
      if (c == 0xF4) hi = 0x8F;  // beyond U+10FFFF
    } else {
      invalid = true;
      return p;
    }
    // Checked as far as the bytes go; the rest may come with the next piece.
    const auto present = std::min<std::ptrdiff_t>(extra, end - p - 1);
    if (present >= 1 && (p[1] < lo || p[1] > hi)) {
      invalid = true;
      return p;
    }
    for (std::ptrdiff_t i = 2; i <= present; ++i) {
      if (p[i] < 0x80 || p[i] > 0xBF) {
        invalid = true;
        return p;
      }
    }
    if (present < extra) return p;
    p += extra + 1;
  }
  return p;
}

// Pieces small enough to stay in the cache between the read, the UTF-8 check and
// the hash, so the text crosses memory once.
constexpr std::size_t kPiece = 128 * 1024;

// Reads a regular file as UTF-8 text, feeding each piece to `hash` when given.
Result<std::string> read_text(const fsys::path& path, FileSystem& fs, Sha256* hash, files::FileStat* examined) {
  auto st = fs.stat(path, files::Follow::kLinks);
  if (!st) return files::to_error(st.error());
  // Checked before opening: opening a pipe or device could block or have effects.
  if (st->kind != files::FileKind::kRegular) return Error(kNotARegularFile);
  auto fd = fs.open(path, files::OpenMode{});
  if (!fd) return files::to_error(fd.error());
  files::FdGuard guard(fs, *fd);
  if (examined) *examined = *st;

  std::string text;
  // One byte beyond the size lets the read that finds the end go without regrowing.
  text.reserve(static_cast<std::size_t>(st->size) + 1);
  std::size_t used = 0;
  std::size_t checked = 0;
  for (;;) {
    auto room = text.capacity() - used;
    const auto want = room == 0 ? kPiece : std::min(room, kPiece);
    // Grown a piece at a time: only the piece about to be read is cleared.
    text.resize(used + want);
    auto n = fs.read(guard.get(), std::span<char>(text.data() + used, want));
    if (!n) return files::to_error(n.error());
    if (*n == 0) break;
    const std::string_view piece(text.data() + used, *n);
    if (hash) hash->update(piece);
    used += *n;
    const auto* base = reinterpret_cast<const unsigned char*>(text.data());
    bool invalid = false;
    checked = static_cast<std::size_t>(utf8_valid_until(base + checked, base + used, invalid) - base);
    if (invalid) return Error(kInvalidUtf8);
  }
  text.resize(used);
  if (checked != used) return Error(kInvalidUtf8);
  return text;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  bool invalid = false;
  return utf8_valid_until(p, p + bytes.size(), invalid) == p + bytes.size() && !invalid;
}

std::string lossy_utf8(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    auto c = static_cast<unsigned char>(bytes[i]);
    std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (i + len <= bytes.size() && is_valid_utf8(bytes.substr(i, len))) {
      out.append(bytes.substr(i, len));
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

Result<std::string> read_file_content(const fsys::path& path, FileSystem& fs) {
  return read_text(path, fs, nullptr, nullptr);
}

Result<std::string> read_file_content(const fsys::path& path, FileSystem& fs, files::FileStat& examined) {
  return read_text(path, fs, nullptr, &examined);
}

Result<FileContent> read_content_with_revision(const fsys::path& path, FileSystem& fs, files::FileStat* examined) {
  Sha256 hash;
  auto text = read_text(path, fs, &hash, examined);
  if (!text) return Error(fmt::format(kReadFileContentFailed, path.string(), text.error().message));
  // Size and time as the file reports them after the read, as compute_revision takes them.
  auto st = fs.stat(path, files::Follow::kLinks);
  if (!st) return Error(fmt::format(kComputeRevisionFailed, path.string(), st.error().message));
  FileRevision revision{mtime_ms_of(st->mtime_seconds, st->mtime_nanoseconds), st->size, hash.hex_digest()};
  return FileContent{std::move(*text), std::move(revision)};
}

Result<void> write_file_content(const fsys::path& path, std::string_view text, FileSystem& fs) {
  if (auto done = write_replacing(fs, path, text); !done) return files::to_error(done.error());
  return ok();
}

Result<void> write_file_content(const fsys::path& path, std::string_view text, FileSystem& fs,
                                const std::function<IoResult<void>()>& before_replace) {
  if (auto done = write_replacing(fs, path, text, before_replace); !done) return files::to_error(done.error());
  return ok();
}

Result<void> write_external_bytes(const fsys::path& path, std::span<const std::uint8_t> bytes, FileSystem& fs) {
  std::span<const char> data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (auto done = write_replacing(fs, path, data); !done) return files::to_error(done.error());
  return ok();
}

Result<void> write_new_file_content(const fsys::path& path, std::string_view text, FileSystem& fs) {
  files::OpenMode mode;
  mode.access = files::OpenMode::kWrite;
  mode.create = true;
  mode.exclusive = true;
  auto fd = fs.open(path, mode);
  if (!fd) return files::to_error(fd.error());
  files::FdGuard guard(fs, *fd);
  // From here on the file is ours: a failure removes it again, so no half-written
  // new document is ever left behind.
  auto abandon = [&](const IoError& error) -> Result<void> {
    (void)guard.close();
    (void)fs.remove(path);
    return files::to_error(error);
  };
  if (auto written = files::write_all(fs, guard.get(), text); !written) return abandon(written.error());
  if (auto synced = fs.sync(guard.get()); !synced) return abandon(synced.error());
  if (auto closed = guard.close(); !closed) return abandon(closed.error());
  if (auto synced = fs.sync_dir(path.parent_path()); !synced) return abandon(synced.error());
  return ok();
}

}  // namespace tessmarch::document_io

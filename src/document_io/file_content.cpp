#include "document_io/file_content.hpp"

#include "document_io/detail/atomic_write.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>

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

IoResult<void> write_replacing(FileSystem& fs, const fsys::path& path, std::span<const char> data) {
  auto target = write_target(fs, path);
  if (!target) return target.error();
  return detail::replace_file(fs, *target, data, files::Follow::kLinks);
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    // Documents are mostly ASCII: skip eight such bytes at a time.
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
      return false;
    }
    if (end - p <= extra) return false;
    if (p[1] < lo || p[1] > hi) return false;
    for (int i = 2; i <= extra; ++i)
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    p += extra + 1;
  }
  return true;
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
  auto st = fs.stat(path, files::Follow::kLinks);
  if (!st) return files::to_error(st.error());
  // Checked before opening: opening a pipe or device could block or have effects.
  if (st->kind != files::FileKind::kRegular) return Error(kNotARegularFile);
  auto fd = fs.open(path, files::OpenMode{});
  if (!fd) return files::to_error(fd.error());
  files::FdGuard guard(fs, *fd);
  auto text = files::read_all(fs, guard.get(), static_cast<std::size_t>(st->size));
  if (!text) return files::to_error(text.error());
  if (!is_valid_utf8(*text)) return Error(kInvalidUtf8);
  return std::move(*text);
}

Result<void> write_file_content(const fsys::path& path, std::string_view text, FileSystem& fs) {
  if (auto done = write_replacing(fs, path, text); !done) return files::to_error(done.error());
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

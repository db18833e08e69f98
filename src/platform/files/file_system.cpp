/*
 * Builds whole-file and whole-tree operations out of the single calls of `FileSystem`, so the same
 * loops run over the POSIX calls or a fake. A failure ends the work where it stands: bytes already
 * written, folders already made and entries already removed stay so. Nothing is kept between
 * calls, and descriptors stay open for the caller to close.
 */
#include "platform/files/file_system.hpp"

#include <algorithm>
#include <cerrno>

namespace tessmarch::files {

std::string_view op_name(FileOp op) {
  switch (op) {
    case FileOp::kStat: return "stat";
    case FileOp::kOpen: return "open";
    case FileOp::kRead: return "read";
    case FileOp::kWrite: return "write";
    case FileOp::kSync: return "sync";
    case FileOp::kSetMode: return "set_mode";
    case FileOp::kSetOwner: return "set_owner";
    case FileOp::kClose: return "close";
    case FileOp::kRename: return "rename";
    case FileOp::kSyncDir: return "sync_dir";
    case FileOp::kRemove: return "remove";
    case FileOp::kMakeDir: return "make_dir";
    case FileOp::kListDir: return "list_dir";
    case FileOp::kReadLink: return "read_link";
    case FileOp::kCanonical: return "canonical";
    case FileOp::kLink: return "link";
    case FileOp::kRenameNoReplace: return "rename_no_replace";
    case FileOp::kStatFd: return "stat_fd";
    case FileOp::kReadAt: return "read_at";
  }
  return "unknown";
}

IoResult<void> write_all(FileSystem& fs, int fd, std::span<const char> data) {
  while (!data.empty()) {
    auto written = fs.write(fd, data);
    if (!written) return written.error();
    // A write that accepts nothing would loop forever.
    if (*written == 0) return io_error(EIO);
    data = data.subspan(*written);
  }
  return {};
}

IoResult<std::string> read_all(FileSystem& fs, int fd, std::size_t size_hint) {
  // Read straight into the result; one byte beyond the hint shows the end at once.
  std::string out(std::max<std::size_t>(size_hint + 1, 64 * 1024), '\0');
  std::size_t used = 0;
  for (;;) {
    // A full buffer would leave an empty span, and its read of 0 would pass for the end of the
    // file. A hint of 100000 gives 100001 bytes, so the end shows in the last byte of room without
    // doubling.
    if (used == out.size()) out.resize(out.size() * 2);
    auto n = fs.read(fd, std::span<char>(out.data() + used, out.size() - used));
    if (!n) return n.error();
    if (*n == 0) break;
    used += *n;
  }
  out.resize(used);
  return out;
}

bool exists_no_follow(FileSystem& fs, const std::filesystem::path& path) {
  return fs.stat(path, Follow::kNoLinks).has_value();
}

IoResult<void> make_dirs(FileSystem& fs, const std::filesystem::path& path, std::uint32_t permissions) {
  if (path.empty()) return {};
  if (auto st = fs.stat(path, Follow::kLinks)) {
    if (st->kind == FileKind::kDirectory) return {};
    return io_error(EEXIST);
  }
  auto parent = path.parent_path();
  // `/` is its own parent and would recurse forever. For `a/b/` the parent is `a/b`, made first;
  // the EEXIST that follows is then accepted below.
  if (!parent.empty() && parent != path) {
    if (auto made = make_dirs(fs, parent, permissions); !made) return made;
  }
  auto made = fs.make_dir(path, permissions);
  if (!made && made.error().code == EEXIST) {
    // Made meanwhile by someone else: fine when it is a folder.
    if (auto st = fs.stat(path, Follow::kLinks); st && st->kind == FileKind::kDirectory) return {};
  }
  return made;
}

IoResult<void> remove_tree(FileSystem& fs, const std::filesystem::path& path) {
  auto st = fs.stat(path, Follow::kNoLinks);
  if (!st) return st.error();
  // A link to a folder is not a folder here, so only the link goes. A real folder is emptied
  // first, because `remove` takes only empty ones.
  if (st->kind == FileKind::kDirectory) {
    auto names = fs.list_dir(path);
    if (!names) return names.error();
    for (const auto& name : *names) {
      if (auto removed = remove_tree(fs, path / name); !removed) return removed;
    }
  }
  return fs.remove(path);
}

}  // namespace tessmarch::files

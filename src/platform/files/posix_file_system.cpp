/*
 * Carries out the `FileSystem` interface with plain system calls and turns a failing call's errno
 * into an `IoError`. The object holds no data, so what state there is lives in the descriptors,
 * which callers get from `open` and give back through `close`. The loops around open, read, write
 * and sync start again on EINTR, so callers do not see an interruption from them; a short read or
 * write is handed back as it is, for the caller to continue.
 */
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdio.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/files/file_system.hpp"

namespace tessmarch::files {

namespace {

// errno holds only until the next call that changes it, so this has to run right after the failing
// call, before any cleanup.
IoError last_error() { return io_error(errno); }

FileKind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  if (S_ISLNK(mode)) return FileKind::kSymlink;
  return FileKind::kOther;
}

class PosixFileSystem final : public FileSystem {
 public:
  IoResult<FileStat> stat(const std::filesystem::path& path, Follow follow) override {
    struct ::stat st {};
    int rc = follow == Follow::kLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    if (rc != 0) return last_error();
    return from_stat(st);
  }

  IoResult<FileStat> stat_fd(int fd) override {
    struct ::stat st {};
    if (::fstat(fd, &st) != 0) return last_error();
    return from_stat(st);
  }

 private:
  static FileStat from_stat(const struct ::stat& st) {
    FileStat out;
    out.kind = kind_of(st.st_mode);
    // Drops the file type bits and keeps the permissions with set-user-ID, set-group-ID and
    // sticky: 0100644 becomes 0644, 0104755 becomes 04755.
    out.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
    out.size = static_cast<std::uint64_t>(st.st_size);
    out.mtime_seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    out.mtime_nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    out.uid = st.st_uid;
    out.gid = st.st_gid;
    out.device = static_cast<std::uint64_t>(st.st_dev);
    out.inode = static_cast<std::uint64_t>(st.st_ino);
    return out;
  }

 public:

  IoResult<int> open(const std::filesystem::path& path, const OpenMode& mode) override {
    // O_CLOEXEC is set in the same step as the open, so a program started from another thread at
    // that moment cannot inherit the descriptor.
    int flags = O_CLOEXEC | (mode.access == OpenMode::kWrite ? O_WRONLY : O_RDONLY);
    if (mode.create) flags |= O_CREAT;
    if (mode.exclusive) flags |= O_EXCL;
    if (mode.truncate) flags |= O_TRUNC;
    if (mode.no_follow) flags |= O_NOFOLLOW;
    for (;;) {
      // The kernel looks at the permissions only when the call creates a file; otherwise they have
      // no effect.
      int fd = ::open(path.c_str(), flags, static_cast<mode_t>(mode.permissions));
      if (fd >= 0) return fd;
      if (errno != EINTR) return last_error();
    }
  }

  IoResult<std::size_t> read(int fd, std::span<char> buffer) override {
    for (;;) {
      auto n = ::read(fd, buffer.data(), buffer.size());
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) return last_error();
    }
  }

  IoResult<std::size_t> read_at(int fd, std::span<char> buffer, std::uint64_t offset) override {
    for (;;) {
      // pread takes the offset as an argument, so readers sharing one descriptor do not move each
      // other's position.
      auto n = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) return last_error();
    }
  }

  IoResult<std::size_t> write(int fd, std::span<const char> data) override {
    for (;;) {
      auto n = ::write(fd, data.data(), data.size());
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) return last_error();
    }
  }

  IoResult<void> sync(int fd) override {
    for (;;) {
      if (::fsync(fd) == 0) return {};
      if (errno != EINTR) return last_error();
    }
  }

  IoResult<void> set_mode(int fd, std::uint32_t mode) override {
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) return last_error();
    return {};
  }

  IoResult<void> set_owner(int fd, std::uint32_t uid, std::uint32_t gid) override {
    if (::fchown(fd, uid, gid) != 0) return last_error();
    return {};
  }

  IoResult<void> close(int fd) override {
    // Linux frees the descriptor even when close reports EINTR; never retry.
    if (::close(fd) != 0 && errno != EINTR) return last_error();
    return {};
  }

  IoResult<void> rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) return last_error();
    return {};
  }

  IoResult<void> sync_dir(const std::filesystem::path& folder) override {
    // The parent path of a bare name such as `a.txt` is empty, which open would refuse with
    // ENOENT; it means the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return last_error();
    IoResult<void> outcome;
    for (;;) {
      if (::fsync(fd) == 0) break;
      if (errno == EINTR) continue;
      // Some file systems cannot flush a folder; their renames are as durable as
      // they get.
      if (errno != EINVAL && errno != ENOTSUP) outcome = last_error();
      break;
    }
    ::close(fd);
    return outcome;
  }

  IoResult<void> remove(const std::filesystem::path& path) override {
    // unlink removes files and links but refuses folders, with EISDIR on Linux and EPERM by POSIX;
    // only then is rmdir tried. When rmdir fails too, its errno is the one reported, such as
    // ENOTEMPTY for a folder that still has entries.
    if (::unlink(path.c_str()) == 0) return {};
    if (errno == EISDIR || errno == EPERM) {
      if (::rmdir(path.c_str()) == 0) return {};
    }
    return last_error();
  }

  IoResult<void> make_dir(const std::filesystem::path& path, std::uint32_t permissions) override {
    if (::mkdir(path.c_str(), static_cast<mode_t>(permissions)) != 0) return last_error();
    return {};
  }

  IoResult<std::vector<std::string>> list_dir(const std::filesystem::path& folder) override {
    // The deleter closes the folder on each way out, including the error return below, where the
    // error is built before closedir runs.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return last_error();
    std::vector<std::string> names;
    for (;;) {
      // readdir answers null both at the end and on failure, and sets errno only on failure.
      // Clearing it on each round keeps a value left by earlier work, such as growing the vector,
      // from being taken for a failed read.
      errno = 0;
      const dirent* entry = ::readdir(dir.get());
      if (!entry) {
        if (errno != 0) return last_error();
        break;
      }
      std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      names.emplace_back(name);
    }
    return names;
  }

  IoResult<std::filesystem::path> read_link(const std::filesystem::path& link) override {
    std::string buffer(256, '\0');
    for (;;) {
      auto n = ::readlink(link.c_str(), buffer.data(), buffer.size());
      if (n < 0) return last_error();
      // readlink cuts a long target silently and adds no terminator, so a completely filled buffer
      // may hold only part of it. A target of 255 bytes is accepted at once; one of 256 fills the
      // buffer and is read again into 512.
      if (static_cast<std::size_t>(n) < buffer.size()) {
        buffer.resize(static_cast<std::size_t>(n));
        return std::filesystem::path(buffer);
      }
      buffer.resize(buffer.size() * 2);
    }
  }

  IoResult<std::filesystem::path> canonical(const std::filesystem::path& path) override {
    // Given a null buffer, realpath allocates the result with malloc, so it has to be released
    // with free.
    std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr), std::free);
    if (!resolved) return last_error();
    return std::filesystem::path(resolved.get());
  }

  IoResult<void> link(const std::filesystem::path& from, const std::filesystem::path& to) override {
    // Plain link() on Linux would give the new name to a symbolic link itself; this flag makes it
    // name the file the link leads to.
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) != 0) return last_error();
    return {};
  }

  IoResult<void> rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    // The kernel checks and moves in one step; a stat before rename could not.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) return last_error();
    return {};
  }
};

}  // namespace

IoError io_error(int code) {
  char buffer[256];
  // The GNU form answers a pointer that may or may not be the buffer.
  const char* text = ::strerror_r(code, buffer, sizeof buffer);
  // The text is copied into the error's string here, while the local buffer it may point to still
  // exists.
  return IoError{code, text};
}

FileSystem& real_file_system() {
  // Made on the first call, which C++ keeps to one thread at a time, and the same object for every
  // later caller.
  static PosixFileSystem instance;
  return instance;
}

}  // namespace tessmarch::files

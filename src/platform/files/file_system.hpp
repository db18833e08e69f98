// The file calls that saves, copies, backups and exports make, behind one small
// interface: the program uses the POSIX realisation, tests put a fake in front of it
// that fails any call on command or stops at any step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/result.hpp"

namespace tessmarch::files {

// A failed file call: the errno value and the system's text for it.
struct IoError {
  int code = 0;
  std::string message;
};
IoError io_error(int code);
inline Error to_error(const IoError& e) { return Error(e.message); }

template <class T>
class [[nodiscard]] IoResult {
 public:
  IoResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  IoResult(IoError error) : state_(std::in_place_index<1>, std::move(error)) {}
  bool has_value() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return has_value(); }
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const IoError& error() const& { return std::get<1>(state_); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

 private:
  std::variant<T, IoError> state_;
};

template <>
class [[nodiscard]] IoResult<void> {
 public:
  IoResult() = default;
  IoResult(IoError error) : error_(std::move(error)) {}
  bool has_value() const noexcept { return !error_.has_value(); }
  explicit operator bool() const noexcept { return has_value(); }
  const IoError& error() const& { return *error_; }

 private:
  std::optional<IoError> error_;
};

enum class FileKind { kRegular, kDirectory, kSymlink, kOther };

struct FileStat {
  FileKind kind = FileKind::kOther;
  std::uint32_t mode = 0;  // permission bits only
  std::uint64_t size = 0;
  std::int64_t mtime_seconds = 0;
  std::int64_t mtime_nanoseconds = 0;
  std::uint32_t uid = 0;
  std::uint32_t gid = 0;
  // Which file this is: equal device and inode name the same file.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

enum class Follow { kLinks, kNoLinks };

// Every call of the interface, by name; the fake counts and fails them by this.
enum class FileOp {
  kStat,
  kOpen,
  kRead,
  kWrite,
  kSync,
  kSetMode,
  kSetOwner,
  kClose,
  kRename,
  kSyncDir,
  kRemove,
  kMakeDir,
  kListDir,
  kReadLink,
  kCanonical,
  kLink,
  kRenameNoReplace,
  kStatFd,
  kReadAt,
};
std::string_view op_name(FileOp op);

// Open flags, so that callers need no <fcntl.h>.
struct OpenMode {
  enum Access { kRead, kWrite } access = kRead;
  bool create = false;
  bool exclusive = false;  // with create: fail when anything exists at the path
  bool truncate = false;
  bool no_follow = false;  // fail when the final component is a symbolic link
  std::uint32_t permissions = 0666;  // for a created file, before the umask
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual IoResult<FileStat> stat(const std::filesystem::path& path, Follow follow) = 0;
  // The status of an open file: what was opened, whatever the path names now.
  virtual IoResult<FileStat> stat_fd(int fd) = 0;
  // Answers an open file descriptor, owned by the caller until `close`.
  virtual IoResult<int> open(const std::filesystem::path& path, const OpenMode& mode) = 0;
  // Reads up to `buffer.size()` bytes; 0 at the end. Interrupted calls are retried.
  virtual IoResult<std::size_t> read(int fd, std::span<char> buffer) = 0;
  // Reads up to `buffer.size()` bytes from `offset` and leaves the file position
  // where it was; 0 at or past the end. Interrupted calls are retried.
  virtual IoResult<std::size_t> read_at(int fd, std::span<char> buffer, std::uint64_t offset) = 0;
  // Writes some of `data`; answers how much. Interrupted calls are retried.
  virtual IoResult<std::size_t> write(int fd, std::span<const char> data) = 0;
  // Flushes the file's data and metadata to the device.
  virtual IoResult<void> sync(int fd) = 0;
  virtual IoResult<void> set_mode(int fd, std::uint32_t mode) = 0;
  virtual IoResult<void> set_owner(int fd, std::uint32_t uid, std::uint32_t gid) = 0;
  virtual IoResult<void> close(int fd) = 0;
  // Replaces `to` (never following a link at `to`) in one step.
  virtual IoResult<void> rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Flushes a folder's entries to the device, so that a rename inside it survives.
  virtual IoResult<void> sync_dir(const std::filesystem::path& folder) = 0;
  // Removes a file, a symbolic link or an empty folder.
  virtual IoResult<void> remove(const std::filesystem::path& path) = 0;
  // Creates one folder; EEXIST when anything is there.
  virtual IoResult<void> make_dir(const std::filesystem::path& path, std::uint32_t permissions = 0777) = 0;
  // The entry names of a folder without "." and "..", in listing order.
  virtual IoResult<std::vector<std::string>> list_dir(const std::filesystem::path& folder) = 0;
  virtual IoResult<std::filesystem::path> read_link(const std::filesystem::path& link) = 0;
  // The absolute path with every link, "." and ".." resolved; the path must exist.
  virtual IoResult<std::filesystem::path> canonical(const std::filesystem::path& path) = 0;
  // Gives the file at `from` (a link there followed) the further name `to`; EEXIST
  // when anything is at `to`, EXDEV across file systems, EPERM or ENOTSUP where
  // the file system has no hard links.
  virtual IoResult<void> link(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Moves a file or a folder to `to` in one step, only when nothing (not even a
  // dangling link) is at `to`: EEXIST otherwise, so an entry made there by anyone
  // after the caller looked is kept. EXDEV across file systems; EINVAL or ENOSYS
  // where the file system cannot promise it.
  virtual IoResult<void> rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
};

// The process's POSIX file system.
FileSystem& real_file_system();

// --- Helpers built on the interface ---

// Writes all of `data` (a write that accepts nothing is an error).
IoResult<void> write_all(FileSystem& fs, int fd, std::span<const char> data);
// Reads a whole open file; `size_hint` (its size, when known) saves regrowing.
IoResult<std::string> read_all(FileSystem& fs, int fd, std::size_t size_hint = 0);
// True when anything (a dangling link included) is at the path.
bool exists_no_follow(FileSystem& fs, const std::filesystem::path& path);
// Creates a folder and its missing parents; an existing folder is success.
IoResult<void> make_dirs(FileSystem& fs, const std::filesystem::path& path, std::uint32_t permissions = 0777);
// Removes a file, a link, or a folder with everything in it, without following
// links. Stops at the first failure.
IoResult<void> remove_tree(FileSystem& fs, const std::filesystem::path& path);
// Closes a descriptor on every path out of a scope.
class FdGuard {
 public:
  FdGuard(FileSystem& fs, int fd) : fs_(&fs), fd_(fd) {}
  FdGuard(const FdGuard&) = delete;
  FdGuard& operator=(const FdGuard&) = delete;
  ~FdGuard() {
    if (fd_ >= 0) (void)fs_->close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and answers the close's outcome (a failed close may mean lost data).
  IoResult<void> close() {
    int fd = std::exchange(fd_, -1);
    return fs_->close(fd);
  }

 private:
  FileSystem* fs_;
  int fd_;
};

}  // namespace tessmarch::files

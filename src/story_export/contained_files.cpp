/*
 * Puts files into an export folder by way of open folder descriptors instead of full path names.
 * Writing and copying share one route: open_parent walks from the root to the folder that holds
 * the target, making what is missing, and replace_at fills a temporary file there and renames it
 * over the target. The two differ in the fill callback, the permission bits and whether the result
 * is flushed. Failed system calls are reported through errno, which must be read before another
 * call can change it.
 */
#include "story_export/contained_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "asset_access/containment.hpp"
#include "story_export/export_paths.hpp"

namespace tessmarch::story_export {
namespace {

namespace fs = std::filesystem;

constexpr char kSourceNotRegular[] = "the source is not a regular file";
constexpr std::size_t kCopyChunk = 256 * 1024;

// Together with the process id this gives each temporary file of the process its own name. Relaxed
// order is enough, since only the uniqueness of the number matters.
std::atomic<std::uint64_t> temp_counter{0};

Error system_error(int code) { return Error(std::system_category().message(code)); }

// Sole owner of one descriptor, with -1 for none. Declaring the moves removes the copies, so two
// objects cannot close the same descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    // Without this test a self-move would close the descriptor it is meant to keep.
    if (this != &other) {
      reset();
      fd_ = other.release();
    }
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  // Closing by hand reports an error that the destructor would drop. The descriptor is released
  // first, so it is not closed a second time even when this fails. An interrupted close counts as
  // done.
  Result<void> close() {
    if (::close(release()) != 0 && errno != EINTR) return system_error(errno);
    return ok();
  }

 private:
  void reset() {
    if (fd_ >= 0) ::close(release());
  }
  int fd_ = -1;
};

// "a/b/c.png" gives "a", "b" and "c.png"; a name without a slash gives one part. The result is
// never empty, which open_parent needs when it takes the last part.
std::vector<std::string> split(std::string_view relative) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    auto slash = relative.find('/', start);
    parts.emplace_back(relative.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) return parts;
    start = slash + 1;
  }
}

// O_NOFOLLOW guards only the last component; for the earlier ones the code relies on `folder`
// being canonical.
Result<Fd> open_folder(const fs::path& folder) {
  Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
  if (fd.get() < 0) return system_error(errno);
  return fd;
}

// Answers the raw descriptor, because open_below chooses its next step from errno.
int open_child_folder(int parent, const std::string& name) {
  return ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The components of `resolved` below `root`, or nothing when it lies outside.
std::optional<std::vector<std::string>> components_below(const fs::path& root, const fs::path& resolved) {
  // Compares whole components, not characters: "/a/export2" is not below "/a/export", though the
  // text begins alike.
  auto [r, p] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
  if (r != root.end()) return std::nullopt;
  std::vector<std::string> parts;
  for (; p != resolved.end(); ++p)
    if (!p->empty()) parts.push_back(p->string());
  return parts;
}

// Opens the folder `parts` names below the export folder, never following a link.
// A link the path checks accepted (it resolves inside the folder) is followed only
// by walking its resolved, link-free path again from the folder.
Result<Fd> open_below(int root_fd, const fs::path& root, const std::vector<std::string>& parts, bool create,
                      bool resolve_links) {
  // A duplicate, so that replacing `current` on the way down never closes the caller's root. With
  // no parts the duplicate itself is the answer.
  Fd current(::dup(root_fd));
  if (current.get() < 0) return system_error(errno);
  fs::path walked = root;
  for (const auto& part : parts) {
    int fd = open_child_folder(current.get(), part);
    if (fd < 0 && errno == ENOENT && create) {
      // EEXIST means someone else made the entry in the meantime; the second open then decides
      // whether it is a usable folder.
      if (::mkdirat(current.get(), part.c_str(), 0777) != 0 && errno != EEXIST) return system_error(errno);
      fd = open_child_folder(current.get(), part);
    }
    // Opening a link with these flags can fail with either code, and a plain file also gives
    // ENOTDIR. The look at the entry itself tells them apart, and `code` keeps the first error,
    // which that look may overwrite.
    if (fd < 0 && (errno == ELOOP || errno == ENOTDIR) && resolve_links) {
      const int code = errno;
      struct stat st {};
      if (::fstatat(current.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
        return system_error(code);
      std::error_code ec;
      auto resolved = fs::canonical(walked / part, ec);
      if (ec) return Error(ec.message());
      auto inside = components_below(root, resolved);
      if (!inside) return Error(asset_access::kEscapesAssetsDir);
      // Creation is off because the resolved path already exists. Link handling is off too, so the
      // recursion goes one level deep and a link that turns up in the resolved path fails the
      // walk.
      auto target = open_below(root_fd, root, *inside, false, false);
      if (!target) return target.error();
      current = std::move(*target);
      walked /= part;
      continue;
    }
    if (fd < 0) return system_error(errno);
    current = Fd(fd);
    walked /= part;
  }
  return current;
}

using FillFile = std::function<Result<void>(int fd)>;

enum class Flush { kToDevice, kNone };

// Writes a new file beside `leaf` in the open folder and renames it over `leaf`.
Result<void> replace_at(int folder, const std::string& leaf, std::string_view relative, const FillFile& fill,
                        std::optional<std::uint32_t> mode, Flush flush) {
  // Looks at the entry itself, not at what it links to: a link under this name is replaced by the
  // rename and its target stays untouched.
  struct stat existing {};
  const bool exists = ::fstatat(folder, leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return Error(fmt::format(kBlockedByDirectory, relative));
  // Only a regular file hands on its bits, and only when the caller gave none: a 0640 file stays
  // 0640, while a new one follows the umask.
  if (!mode && exists && S_ISREG(existing.st_mode)) mode = existing.st_mode & 07777;

  // Not named after the leaf, so that a long file name cannot make it too long.
  const std::string temporary =
      fmt::format(".tessmarch-export.{}.{}.tmp", ::getpid(), temp_counter.fetch_add(1, std::memory_order_relaxed));
  // O_EXCL fails on a name that already exists, so a leftover temporary file is never written
  // into.
  Fd fd(::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (fd.get() < 0) return system_error(errno);

  // Each step runs only while `done` holds success, so the first error is the one answered and a
  // single branch removes the temporary file. Flushing and closing come before the rename, so an
  // error from either leaves the old file in place.
  Result<void> done = ok();
  // fchmod sets the bits exactly, whereas the mode given to openat is cut by the umask.
  if (mode && ::fchmod(fd.get(), *mode) != 0) done = system_error(errno);
  if (done) done = fill(fd.get());
  if (done && flush == Flush::kToDevice && ::fsync(fd.get()) != 0) done = system_error(errno);
  if (done) done = fd.close();
  if (done && ::renameat(folder, temporary.c_str(), folder, leaf.c_str()) != 0) done = system_error(errno);
  if (!done) {
    ::unlinkat(folder, temporary.c_str(), 0);
    return done;
  }
  // The rename is durable only once the folder's entries are on the device.
  if (flush == Flush::kToDevice && ::fsync(folder) != 0 && errno != EINVAL && errno != ENOTSUP)
    return system_error(errno);
  return ok();
}

// A write may take only part of the bytes: if 60 of 100 are taken, the loop goes on with the other
// 40. An interrupted call is repeated.
Result<void> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return system_error(errno);
    }
    if (n == 0) return Error("failed to write whole buffer");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return ok();
}

// Reads to the end of the file without relying on its earlier size, and memory stays at one chunk:
// 600 KiB arrive in at least three reads, then a read of 0 ends the loop.
Result<void> copy_all(int from, int to) {
  std::vector<char> buffer(kCopyChunk);
  while (true) {
    const ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return system_error(errno);
    }
    if (n == 0) return ok();
    if (auto written = write_all(to, std::string_view(buffer.data(), static_cast<std::size_t>(n))); !written)
      return written;
  }
}

struct OpenedParent {
  Fd folder;
  std::string leaf;
};

// Missing folders are made here, before the file is written, so they remain when a later step
// fails.
Result<OpenedParent> open_parent(const fs::path& folder, std::string_view relative) {
  auto parts = split(relative);
  std::string leaf = std::move(parts.back());
  parts.pop_back();
  auto root = open_folder(folder);
  if (!root) return root.error();
  auto parent = open_below(root->get(), folder, parts, true, true);
  if (!parent) return parent.error();
  return OpenedParent{std::move(*parent), std::move(leaf)};
}

}  // namespace

Result<void> write_export_file(const fs::path& folder, std::string_view relative, std::string_view content) {
  auto parent = open_parent(folder, relative);
  if (!parent) return parent.error();
  return replace_at(
      parent->folder.get(), parent->leaf, relative, [&](int fd) { return write_all(fd, content); }, std::nullopt,
      Flush::kToDevice);
}

Result<CopyOutcome> copy_into_export(const fs::path& folder, std::string_view relative, const fs::path& source) {
  // The source is opened and examined before open_parent, so an unusable source creates no
  // folders. The checks and the copy use the same descriptor and therefore the same file.
  Fd from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (from.get() < 0) return system_error(errno);
  struct stat source_info {};
  if (::fstat(from.get(), &source_info) != 0) return system_error(errno);
  if (S_ISDIR(source_info.st_mode)) return system_error(EISDIR);
  if (!S_ISREG(source_info.st_mode)) return Error(kSourceNotRegular);

  auto parent = open_parent(folder, relative);
  if (!parent) return parent.error();
  struct stat target_info {};
  // With flags 0 a link at the target is followed, so one that leads to the source also counts as
  // the same file. A failed look, as for a new target, goes on to the copy.
  if (::fstatat(parent->folder.get(), parent->leaf.c_str(), &target_info, 0) == 0 &&
      target_info.st_dev == source_info.st_dev && target_info.st_ino == source_info.st_ino)
    return CopyOutcome::kSameFile;

  // Copies run on the main thread, one per medium: they are not flushed to the
  // device, which would hold the interface for every file. A copy interrupted by a
  // crash is made again by the next export; the rename still keeps it whole.
  auto copied = replace_at(
      parent->folder.get(), parent->leaf, relative, [&](int fd) { return copy_all(from.get(), fd); },
      static_cast<std::uint32_t>(source_info.st_mode & 0777), Flush::kNone);
  if (!copied) return copied.error();
  return CopyOutcome::kCopied;
}

}  // namespace tessmarch::story_export

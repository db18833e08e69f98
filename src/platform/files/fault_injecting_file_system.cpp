/*
 * Wraps another file system and puts each operation through enter(), which logs the call, picks an
 * injected error and runs the hook. With an error the operation returns at once and the inner file
 * system is not asked, except that close() still releases the descriptor. Calls on a descriptor
 * are matched by path through open_paths_, which open() fills and close() empties. One mutex
 * guards all this state and is released before the hook, the reorder function or the inner file
 * system runs.
 */
#include "platform/files/fault_injecting_file_system.hpp"

#include <algorithm>

namespace tessmarch::files {

// Faults add up: each call appends one with its own count, and the counting starts now, not at the
// first call ever made.
void FaultInjectingFileSystem::fail(FileOp op, int error, int nth, std::string path_contains) {
  std::lock_guard lock(mutex_);
  faults_.push_back({op, error, nth, std::move(path_contains)});
}

// A second call replaces the remaining budget rather than adding to it.
void FaultInjectingFileSystem::fail_writes_after(std::uint64_t bytes, int error) {
  std::lock_guard lock(mutex_);
  write_budget_ = bytes;
  write_budget_error_ = error;
}

void FaultInjectingFileSystem::on_call(Hook hook) {
  std::lock_guard lock(mutex_);
  hook_ = std::move(hook);
}

void FaultInjectingFileSystem::reorder_listings(std::function<void(std::vector<std::string>&)> reorder) {
  std::lock_guard lock(mutex_);
  reorder_ = std::move(reorder);
}

std::vector<FaultInjectingFileSystem::Call> FaultInjectingFileSystem::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

// Leaves open_paths_ alone, so descriptors that are still open keep their paths for later calls.
// The budget's error needs no reset, as it is read only while a budget is set.
void FaultInjectingFileSystem::clear() {
  std::lock_guard lock(mutex_);
  faults_.clear();
  calls_.clear();
  hook_ = nullptr;
  reorder_ = nullptr;
  write_budget_.reset();
}

int FaultInjectingFileSystem::enter(FileOp op, const std::filesystem::path& path) {
  Hook hook;
  int error = 0;
  {
    std::lock_guard lock(mutex_);
    calls_.push_back({op, path});
    // Copied so that the hook can run unlocked, even if it replaces or clears itself through
    // on_call() or clear().
    hook = hook_;
    for (auto& fault : faults_) {
      if (fault.op != op) continue;
      if (!fault.path_contains.empty() && path.string().find(fault.path_contains) == std::string::npos) continue;
      // Counts on past nth, so a fault with nth 2 hits the second matching call and no later one.
      // The search stops at the fault that fires, so faults listed after it do not count this
      // call.
      ++fault.seen;
      if (fault.nth == 0 || fault.seen == fault.nth) {
        error = fault.error;
        break;
      }
    }
  }
  // Outside the lock: a hook may stop the process here, or call back in.
  if (hook) hook({op, path});
  return error;
}

// An unknown descriptor gives an empty path, which a fault with a path filter never matches.
std::filesystem::path FaultInjectingFileSystem::path_of(int fd) const {
  std::lock_guard lock(mutex_);
  auto it = open_paths_.find(fd);
  return it == open_paths_.end() ? std::filesystem::path() : it->second;
}

IoResult<FileStat> FaultInjectingFileSystem::stat(const std::filesystem::path& path, Follow follow) {
  if (int e = enter(FileOp::kStat, path)) return io_error(e);
  return inner_->stat(path, follow);
}

IoResult<FileStat> FaultInjectingFileSystem::stat_fd(int fd) {
  // path_of() has released the mutex by the time enter() locks it; calling it with the lock held
  // would deadlock.
  if (int e = enter(FileOp::kStatFd, path_of(fd))) return io_error(e);
  return inner_->stat_fd(fd);
}

IoResult<int> FaultInjectingFileSystem::open(const std::filesystem::path& path, const OpenMode& mode) {
  if (int e = enter(FileOp::kOpen, path)) return io_error(e);
  auto fd = inner_->open(path, mode);
  if (fd) {
    std::lock_guard lock(mutex_);
    // Assigned rather than inserted, because the system reuses descriptor numbers and an old path
    // must not survive.
    open_paths_[*fd] = path;
  }
  return fd;
}

IoResult<std::size_t> FaultInjectingFileSystem::read(int fd, std::span<char> buffer) {
  if (int e = enter(FileOp::kRead, path_of(fd))) return io_error(e);
  return inner_->read(fd, buffer);
}

IoResult<std::size_t> FaultInjectingFileSystem::read_at(int fd, std::span<char> buffer, std::uint64_t offset) {
  // Counted apart from read(): a fault on kRead does not touch positioned reads.
  if (int e = enter(FileOp::kReadAt, path_of(fd))) return io_error(e);
  return inner_->read_at(fd, buffer, offset);
}

IoResult<std::size_t> FaultInjectingFileSystem::write(int fd, std::span<const char> data) {
  if (int e = enter(FileOp::kWrite, path_of(fd))) return io_error(e);
  {
    std::lock_guard lock(mutex_);
    if (write_budget_) {
      // With a budget of 10, a first write of 8 bytes passes, a second is cut to 2 and reported as
      // a short write, and a third fails here.
      if (*write_budget_ == 0) return io_error(write_budget_error_);
      // A full disk takes what still fits, then refuses the rest.
      auto take = static_cast<std::size_t>(std::min<std::uint64_t>(*write_budget_, data.size()));
      data = data.first(take);
    }
  }
  auto written = inner_->write(fd, data);
  if (written) {
    std::lock_guard lock(mutex_);
    // Charges what was really written, which may be less than was offered. The budget is tested
    // again because clear() may have dropped it while the lock was released.
    if (write_budget_) *write_budget_ -= *written;
  }
  return written;
}

IoResult<void> FaultInjectingFileSystem::sync(int fd) {
  // An injected failure means the data was not flushed by this call, though everything written so
  // far stays in the inner file.
  if (int e = enter(FileOp::kSync, path_of(fd))) return io_error(e);
  return inner_->sync(fd);
}

IoResult<void> FaultInjectingFileSystem::set_mode(int fd, std::uint32_t mode) {
  if (int e = enter(FileOp::kSetMode, path_of(fd))) return io_error(e);
  return inner_->set_mode(fd, mode);
}

IoResult<void> FaultInjectingFileSystem::set_owner(int fd, std::uint32_t uid, std::uint32_t gid) {
  if (int e = enter(FileOp::kSetOwner, path_of(fd))) return io_error(e);
  return inner_->set_owner(fd, uid, gid);
}

IoResult<void> FaultInjectingFileSystem::close(int fd) {
  auto path = path_of(fd);
  {
    std::lock_guard lock(mutex_);
    // Forgotten before the real close: once closed, the number can go to another thread's open(),
    // and erasing it afterwards would drop that new entry. The path is fetched first so that the
    // call is still logged under it.
    open_paths_.erase(fd);
  }
  if (int e = enter(FileOp::kClose, path)) {
    // The descriptor is gone either way, as with a real failed close.
    (void)inner_->close(fd);
    return io_error(e);
  }
  return inner_->close(fd);
}

IoResult<void> FaultInjectingFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Matched and logged by the destination; a filter on the source name finds nothing here.
  if (int e = enter(FileOp::kRename, to)) return io_error(e);
  return inner_->rename(from, to);
}

IoResult<void> FaultInjectingFileSystem::sync_dir(const std::filesystem::path& folder) {
  if (int e = enter(FileOp::kSyncDir, folder)) return io_error(e);
  return inner_->sync_dir(folder);
}

IoResult<void> FaultInjectingFileSystem::remove(const std::filesystem::path& path) {
  if (int e = enter(FileOp::kRemove, path)) return io_error(e);
  return inner_->remove(path);
}

IoResult<void> FaultInjectingFileSystem::make_dir(const std::filesystem::path& path, std::uint32_t permissions) {
  if (int e = enter(FileOp::kMakeDir, path)) return io_error(e);
  return inner_->make_dir(path, permissions);
}

IoResult<std::vector<std::string>> FaultInjectingFileSystem::list_dir(const std::filesystem::path& folder) {
  if (int e = enter(FileOp::kListDir, folder)) return io_error(e);
  auto names = inner_->list_dir(folder);
  std::function<void(std::vector<std::string>&)> reorder;
  {
    std::lock_guard lock(mutex_);
    // Copied out so that the function runs without the lock and may call back into this object.
    reorder = reorder_;
  }
  // A failed listing has no names to reorder and is passed on as it is.
  if (names && reorder) reorder(*names);
  return names;
}

IoResult<std::filesystem::path> FaultInjectingFileSystem::read_link(const std::filesystem::path& link) {
  if (int e = enter(FileOp::kReadLink, link)) return io_error(e);
  return inner_->read_link(link);
}

IoResult<std::filesystem::path> FaultInjectingFileSystem::canonical(const std::filesystem::path& path) {
  if (int e = enter(FileOp::kCanonical, path)) return io_error(e);
  return inner_->canonical(path);
}

IoResult<void> FaultInjectingFileSystem::link(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Goes by the new name, like the renames, not by the existing file.
  if (int e = enter(FileOp::kLink, to)) return io_error(e);
  return inner_->link(from, to);
}

IoResult<void> FaultInjectingFileSystem::rename_no_replace(const std::filesystem::path& from,
                                                           const std::filesystem::path& to) {
  // Counted by the target, as rename is: a test fails "the move onto X".
  if (int e = enter(FileOp::kRenameNoReplace, to)) return io_error(e);
  return inner_->rename_no_replace(from, to);
}

}  // namespace tessmarch::files

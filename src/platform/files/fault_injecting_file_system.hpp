// A file system for tests that passes every call to a real one but can fail any
// call on command (disk full after N bytes, permission denied at the nth rename,
// ...) and calls a hook before each call, so a test can stop a save at any step.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files/file_system.hpp"

namespace tessmarch::files {

class FaultInjectingFileSystem final : public FileSystem {
 public:
  struct Call {
    FileOp op;
    std::filesystem::path path;  // for calls on a descriptor: the path it was opened with
  };
  using Hook = std::function<void(const Call&)>;

  explicit FaultInjectingFileSystem(FileSystem& inner = real_file_system()) : inner_(&inner) {}

  // Fails the `nth` call (counted from 1) of `op` with `error`; 0 fails every one.
  // `path_contains`, when not empty, counts only calls whose path contains it.
  void fail(FileOp op, int error, int nth = 1, std::string path_contains = "");
  // Writes accept `bytes` in total, then fail with `error` (ENOSPC: the disk is full).
  void fail_writes_after(std::uint64_t bytes, int error);
  // Called before every call, faults included.
  void on_call(Hook hook);
  // Puts every folder listing through `reorder` (a test shuffles it: listing order
  // is the file system's own and nothing may depend on it).
  void reorder_listings(std::function<void(std::vector<std::string>&)> reorder);
  std::vector<Call> calls() const;
  void clear();

  IoResult<FileStat> stat(const std::filesystem::path& path, Follow follow) override;
  IoResult<FileStat> stat_fd(int fd) override;
  IoResult<int> open(const std::filesystem::path& path, const OpenMode& mode) override;
  IoResult<std::size_t> read(int fd, std::span<char> buffer) override;
  IoResult<std::size_t> read_at(int fd, std::span<char> buffer, std::uint64_t offset) override;
  IoResult<std::size_t> write(int fd, std::span<const char> data) override;
  IoResult<void> sync(int fd) override;
  IoResult<void> set_mode(int fd, std::uint32_t mode) override;
  IoResult<void> set_owner(int fd, std::uint32_t uid, std::uint32_t gid) override;
  IoResult<void> close(int fd) override;
  IoResult<void> rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  IoResult<void> sync_dir(const std::filesystem::path& folder) override;
  IoResult<void> remove(const std::filesystem::path& path) override;
  IoResult<void> make_dir(const std::filesystem::path& path, std::uint32_t permissions) override;
  IoResult<std::vector<std::string>> list_dir(const std::filesystem::path& folder) override;
  IoResult<std::filesystem::path> read_link(const std::filesystem::path& link) override;
  IoResult<std::filesystem::path> canonical(const std::filesystem::path& path) override;
  IoResult<void> link(const std::filesystem::path& from, const std::filesystem::path& to) override;
  IoResult<void> rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) override;

 private:
  struct Fault {
    FileOp op;
    int error;
    int nth;
    std::string path_contains;
    int seen = 0;
  };
  // Records the call, runs the hook and answers the injected error, if any (0 for none).
  int enter(FileOp op, const std::filesystem::path& path);
  std::filesystem::path path_of(int fd) const;

  FileSystem* inner_;
  mutable std::mutex mutex_;
  std::vector<Fault> faults_;
  std::vector<Call> calls_;
  std::unordered_map<int, std::filesystem::path> open_paths_;
  Hook hook_;
  std::function<void(std::vector<std::string>&)> reorder_;
  std::optional<std::uint64_t> write_budget_;
  int write_budget_error_ = 0;
};

}  // namespace tessmarch::files

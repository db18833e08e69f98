// The allow-lists through which the interface reaches files: the file-access scope
// of the shell's file facility and the scope of the `asset` protocol. Each holds
// exact files and whole folders; grants only accumulate while the process runs.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/result.hpp"

namespace tessmarch::shell {

class AccessScope {
 public:
  // Allows exactly this path (a file, or a folder without its contents). Refuses a
  // path that is empty, relative or holds a NUL byte.
  Result<void> allow_exact(const std::filesystem::path& path);
  // Allows a folder and everything below it.
  Result<void> allow_tree(const std::filesystem::path& folder);
  // Judged on the lexically normal form; ".." cannot climb out of a granted folder.
  bool is_allowed(const std::filesystem::path& path) const;

  // The grants that hold `path` lexically: an exact grant of it, and the granted
  // folders it lies in. For callers that judge symbolic links themselves.
  struct Coverage {
    bool exact = false;
    std::vector<std::filesystem::path> trees;
  };
  Coverage coverage(const std::filesystem::path& path) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::filesystem::path> exact_;
  std::vector<std::filesystem::path> trees_;
};

class AccessScopes {
 public:
  // Present once the shell installs the file-access facility.
  void install_file_access_scope();
  AccessScope* file_access();
  const AccessScope* file_access() const;
  // Always present.
  AccessScope& asset_protocol() { return asset_protocol_; }
  const AccessScope& asset_protocol() const { return asset_protocol_; }

 private:
  mutable std::mutex mutex_;
  std::unique_ptr<AccessScope> file_access_;
  AccessScope asset_protocol_;
};

}  // namespace tessmarch::shell

// Small helpers shared by the document tests: file modes, times and captured logs.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/log_capture.hpp"

namespace tessmarch::document_io::testing {

// Reads and sets file modes and modification times through POSIX calls and lists folders, so tests
// can compare what is on disk. Each function works on the path alone and reports no failure: the
// stat struct starts zeroed, so a path that cannot be examined gives 0.
inline unsigned mode_of(const std::filesystem::path& path) {
  struct ::stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

inline void set_mtime(const std::filesystem::path& path, long seconds) {
  // The first entry is the access time, the second the modification time; both get whole seconds.
  struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

inline long mtime_of(const std::filesystem::path& path) {
  struct ::stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mtim.tv_sec;
}

inline std::vector<std::string> entries_of(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  // With ec, a folder that cannot be opened gives an empty list instead of an exception.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
  // A directory iterator has no fixed order, so sorting lets callers compare with a literal list.
  std::sort(names.begin(), names.end());
  return names;
}

using testing_support::LogCapture;

}  // namespace tessmarch::document_io::testing

// Small helpers shared by the document tests: file modes, times and captured logs.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>

#include "platform/logging/logging.hpp"

namespace tessmarch::document_io::testing {

inline unsigned mode_of(const std::filesystem::path& path) {
  struct ::stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

inline void set_mtime(const std::filesystem::path& path, long seconds) {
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
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Collects what one logging target writes while it lives.
class LogCapture {
 public:
  explicit LogCapture(const std::string& target)
      : logger_(logging::logger(target)), sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
    sink_->set_pattern("%l %v");
    logger_->sinks().push_back(sink_);
  }
  ~LogCapture() {
    auto& sinks = logger_->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  }
  std::vector<std::string> lines() const {
    auto lines = sink_->last_formatted();
    for (auto& line : lines)
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return lines;
  }

 private:
  std::shared_ptr<spdlog::logger> logger_;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

}  // namespace tessmarch::document_io::testing

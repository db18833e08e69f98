// A log file that never grows past its limit: when the next record would not fit,
// the file is set aside as `<stem>_<time stamp>.log` and a new one begun, and only
// the most recent files are kept.
#pragma once

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

#include <spdlog/sinks/base_sink.h>

namespace tessmarch::logging {

class RotatingFileSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  RotatingFileSink(std::filesystem::path folder, std::string stem, std::size_t max_bytes,
                   std::size_t kept_files);
  ~RotatingFileSink() override;

  std::filesystem::path current_path() const { return folder_ / (stem_ + ".log"); }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override;
  void flush_() override;

 private:
  void open_current();
  void rotate();
  void prune();

  std::filesystem::path folder_;
  std::string stem_;
  std::size_t max_bytes_;
  std::size_t kept_files_;
  std::FILE* file_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace tessmarch::logging

/*
 * Appends formatted log records to one current file and moves it aside under a time-stamped name
 * once the next record would exceed the limit. The byte count is kept in memory, starting from the
 * file's size at opening, so no record needs a file system query. The base sink holds its mutex
 * around writing and flushing, so the private methods take no lock.
 */
#include "platform/logging/rotating_file_sink.hpp"

#include <algorithm>
#include <chrono>
#include <vector>

#include <fmt/chrono.h>
#include <fmt/format.h>

namespace tessmarch::logging {

namespace fs = std::filesystem;

// At least one file is kept, so the subtraction in `prune` cannot wrap below zero.
RotatingFileSink::RotatingFileSink(fs::path folder, std::string stem, std::size_t max_bytes,
                                   std::size_t kept_files)
    : folder_(std::move(folder)), stem_(std::move(stem)), max_bytes_(max_bytes),
      kept_files_(std::max<std::size_t>(kept_files, 1)) {
  open_current();
  prune();
}

RotatingFileSink::~RotatingFileSink() {
  if (file_) std::fclose(file_);
}

void RotatingFileSink::open_current() {
  file_ = std::fopen(current_path().c_str(), "ab");
  std::error_code ec;
  auto size = fs::file_size(current_path(), ec);
  size_ = ec ? 0 : static_cast<std::size_t>(size);
}

void RotatingFileSink::rotate() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  auto now = std::chrono::system_clock::now();
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  auto stamp = fmt::format("{:%Y-%m-%d_%H-%M-%S}-{:03d}",
                           std::chrono::time_point_cast<std::chrono::seconds>(now), millis);
  // Several rotations within one millisecond still get distinct, ordered names.
  fs::path target;
  // The plain name sorts before "_0001" because "." comes before "_", which keeps name order equal
  // to age order.
  for (int n = 0;; ++n) {
    target = folder_ / fmt::format("{}_{}{}.log", stem_, stamp, n == 0 ? "" : fmt::format("_{:04d}", n));
    if (!fs::exists(target)) break;
  }
  std::error_code ec;
  fs::rename(current_path(), target, ec);
  prune();
  open_current();
}

void RotatingFileSink::prune() {
  std::vector<fs::path> set_aside;
  std::error_code ec;
  auto prefix = stem_ + "_";
  for (const auto& entry : fs::directory_iterator(folder_, ec)) {
    auto name = entry.path().filename().string();
    // The current file has no underscore after the stem, so it is never listed for removal.
    if (name.size() > prefix.size() + 4 && name.starts_with(prefix) && name.ends_with(".log"))
      set_aside.push_back(entry.path());
  }
  std::sort(set_aside.begin(), set_aside.end());
  // The current file counts as one of the kept files.
  std::size_t keep = kept_files_ - 1;
  if (set_aside.size() <= keep) return;
  // Sorted names run from oldest to newest. With 3 kept files and 5 set aside, `keep` is 2 and
  // indexes 0 to 2 are removed.
  for (std::size_t i = 0; i + keep < set_aside.size(); ++i) fs::remove(set_aside[i], ec);
}

void RotatingFileSink::sink_it_(const spdlog::details::log_msg& msg) {
  spdlog::memory_buf_t formatted;
  formatter_->format(msg, formatted);
  std::size_t length = std::min(formatted.size(), max_bytes_);
  // With a limit of 1000 and 950 bytes written, a record of 50 still fits and one of 51 rotates.
  // An empty file is never rotated.
  if (size_ > 0 && size_ + length > max_bytes_) rotate();
  if (!file_) return;
  std::fwrite(formatted.data(), 1, length, file_);
  size_ += length;
}

void RotatingFileSink::flush_() {
  if (file_) std::fflush(file_);
}

}  // namespace tessmarch::logging

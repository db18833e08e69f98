// The one leveled logging facility: per-target loggers (`tessmarch::<module>`),
// written to standard output and a size-limited, rotated log file once installed.
// Records logged before `install` are dropped.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <spdlog/spdlog.h>

#include "platform/result.hpp"

namespace tessmarch::logging {

struct LogSettings {
  spdlog::level::level_enum overall = spdlog::level::warn;
  std::map<std::string, spdlog::level::level_enum, std::less<>> targets{
      {"tessmarch::document_io", spdlog::level::info}};
  std::filesystem::path folder;
  std::string file_stem;  // the application's name
  std::size_t max_file_bytes = 1'000'000;
  std::size_t kept_files = 2;
  bool to_stdout = true;
};

// The logger of one target; cheap to call repeatedly, safe from any thread.
std::shared_ptr<spdlog::logger> logger(std::string_view target);

// Adds the destinations and the levels. Fails when already installed or when the
// log folder cannot be made.
Result<void> install(const LogSettings& settings);

// Removes the destinations again; tests only.
void uninstall_for_tests();

}  // namespace tessmarch::logging

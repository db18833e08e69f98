// The storage the story-map writer works through, so that tests can fail any step.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace tessmarch::story_map_store {

class SidecarIo {
 public:
  virtual ~SidecarIo() = default;

  // The whole text; nullopt when nothing exists at `path`.
  virtual Result<std::optional<std::string>> read(const std::filesystem::path& path) const = 0;
  // Replaces the whole file atomically: a reader sees the old bytes or the new ones.
  virtual Result<void> replace(const std::filesystem::path& path, std::string_view bytes) const = 0;
  // Creates a file that must not exist yet, with all bytes on stable storage.
  // Never replaces or follows anything already at `path`.
  virtual Result<void> create_new(const std::filesystem::path& path, std::string_view bytes) const = 0;
  // Copies the bytes of the regular file `source` (never through a link) into a new
  // file `target` made as create_new makes it, without judging what they hold.
  virtual Result<void> copy_new(const std::filesystem::path& source, const std::filesystem::path& target) const = 0;
};

}  // namespace tessmarch::story_map_store

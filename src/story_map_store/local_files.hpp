// The story-map storage on the local file system.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_system.hpp"
#include "platform/result.hpp"
#include "story_map_store/sidecar_io.hpp"

namespace tessmarch::story_map_store {

// Longest side file or content accepted anywhere: 32 MiB.
inline constexpr std::uintmax_t kMaxSidecarBytes = 33'554'432;
inline constexpr char kSidecarTooLarge[] = "Story Map sidecar exceeds 32 MB";
inline constexpr char kSidecarIsLink[] = "Story Map sidecar is a symbolic link: {}";
inline constexpr char kSidecarNotRegular[] = "Story Map sidecar is not a regular file: {}";
inline constexpr char kShortWrite[] = "failed to write whole buffer";
inline constexpr char kNotUtf8[] = "stream did not contain valid UTF-8";

// Holds no state of its own; any number of threads may share one. Errors are the
// system's texts unless listed above.
class LocalFiles final : public SidecarIo {
 public:
  explicit LocalFiles(files::FileSystem& fs = files::real_file_system()) : fs_(&fs) {}

  // nullopt when the file does not exist. A symbolic link or anything other than a
  // regular file is refused rather than read through, and so is a file over the
  // size limit or one that is not UTF-8.
  Result<std::optional<std::string>> read(const std::filesystem::path& path) const override;
  // Temporary file beside the target (created exclusively), full write, flush to the
  // device, rename over the target, flush of the folder. The new file keeps the
  // permission bits of the one it replaces. On failure the temporary is removed and
  // the target is as it was, unless only the folder flush after the rename failed.
  Result<void> replace(const std::filesystem::path& path, std::string_view bytes) const override;
  // Permission bits 0666 before the umask; removed again when any step fails.
  Result<void> create_new(const std::filesystem::path& path, std::string_view bytes) const override;
  // Links and anything but a regular file are refused as read refuses them.
  Result<void> copy_new(const std::filesystem::path& source, const std::filesystem::path& target) const override;

 private:
  files::FileSystem* fs_;
};

}  // namespace tessmarch::story_map_store

// Moving a file to the desktop's trash (the freedesktop.org layout: `files/` and
// `info/*.trashinfo` under the user's data folder), through GIO. Any thread.
#pragma once

#include <filesystem>

#include "platform/result.hpp"

namespace tessmarch::files {

// Fails with GIO's text when the trash cannot take the file; the file stays.
Result<void> move_to_trash(const std::filesystem::path& path);

}  // namespace tessmarch::files

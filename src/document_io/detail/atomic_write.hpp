// Replacing a file's content in one step, shared by the whole-file writes and the
// writes under a root folder.
#pragma once

#include <filesystem>
#include <span>

#include "platform/files/file_system.hpp"

namespace tessmarch::document_io::detail {

// Writes a temporary file beside `target`, flushes it, renames it over `target`
// and flushes the folder; until the rename the old file is untouched. `examine`
// says whether a link at `target` is looked through (for its mode) or replaced.
files::IoResult<void> replace_file(files::FileSystem& fs, const std::filesystem::path& target,
                                   std::span<const char> data, files::Follow examine);

}  // namespace tessmarch::document_io::detail

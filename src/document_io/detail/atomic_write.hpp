// Replacing a file's content in one step, shared by the whole-file writes and the
// writes under a root folder.
#pragma once

#include <filesystem>
#include <functional>
#include <span>

#include "platform/files/file_system.hpp"

namespace tessmarch::document_io::detail {

// Writes a temporary file beside `target`, flushes it, renames it over `target`
// and flushes the folder; until the rename the old file is untouched. `examine`
// says whether a link at `target` is looked through (for its mode) or replaced.
// `before_rename`, when given, runs once the new content is flushed; its failure
// abandons the write with the old file untouched.
using BeforeRename = std::function<files::IoResult<void>()>;
files::IoResult<void> replace_file(files::FileSystem& fs, const std::filesystem::path& target,
                                   std::span<const char> data, files::Follow examine,
                                   const BeforeRename& before_rename = {});

}  // namespace tessmarch::document_io::detail

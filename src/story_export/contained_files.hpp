// Writing files below a checked export folder. The folder is opened once and each
// step below it goes through descriptors that refuse to follow links, so a link
// planted after the path checks cannot send a write elsewhere. Every file lands
// whole: a temporary file in the same folder, renamed into place.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/result.hpp"

namespace tessmarch::story_export {

// `relative` is a path export_path accepted below `folder`, which is canonical.
// Missing folders are made (0777 before the umask). A replaced file keeps its
// permission bits; a new one gets 0666 before the umask. Errors: the system's text,
// or the blocked-by-directory refusal.
Result<void> write_export_file(const std::filesystem::path& folder, std::string_view relative,
                               std::string_view content);

enum class CopyOutcome { kCopied, kSameFile };

// Copies the regular file `source` to `relative` below `folder`, as write_export_file
// writes, with the source's permission bits but without flushing to the device
// (copies run on the main thread). When the target already is the source
// (same device and inode: the same path, a hard link, a bind mount) nothing is
// written, so a source is never replaced by itself.
Result<CopyOutcome> copy_into_export(const std::filesystem::path& folder, std::string_view relative,
                                     const std::filesystem::path& source);

}  // namespace tessmarch::story_export

// Read-only copies: the text a window may not write to its own document, kept as a
// new file beside it named `<stem>.readonly-copy.<timestamp>.<ext>`.
#pragma once

#include <filesystem>
#include <string_view>

#include "document_io/backups.hpp"
#include "document_io/document_handle.hpp"
#include "document_io/file_revision.hpp"
#include "platform/files/file_system.hpp"
#include "platform/result.hpp"
#include "platform/shell/app_handle.hpp"

namespace tessmarch::document_io {

inline constexpr char kNoFreeReadOnlyCopyName[] = "Could not find an available read-only copy filename";
inline constexpr char kWriteNewFileContentFailed[] = "write_new_file_content failed for {}: {}";

// The first free name among `<base>.<ext>`, `<base>-1.<ext>` ... `<base>-999.<ext>`
// with base `<stem>.readonly-copy.<ts>`; `ts` keeps only ASCII letters, digits,
// "-" and "_" of `timestamp`, or is the UTC time when nothing is left.
Result<std::filesystem::path> build_read_only_copy_path(const std::filesystem::path& source,
                                                        std::string_view timestamp,
                                                        files::FileSystem& fs = files::real_file_system(),
                                                        const UnixClock& clock = system_unix_seconds);

// The blocking job of `save_read_only_copy_next_to_source`: writes the copy as a
// new file (never replacing one), grants it and answers its snapshot.
Result<FileSnapshot> save_read_only_copy(const shell::AppHandle& app, const DocumentHandle& handle,
                                         std::string_view content, std::string_view timestamp,
                                         files::FileSystem& fs = files::real_file_system(),
                                         const UnixClock& clock = system_unix_seconds);

}  // namespace tessmarch::document_io

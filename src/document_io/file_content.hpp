// Whole-file reads and writes shared by documents, backups, copies and exports.
// Every write lands whole or not at all: the old file stays as it was on failure.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "document_io/file_revision.hpp"
#include "platform/files/file_system.hpp"
#include "platform/result.hpp"

namespace tessmarch::document_io {

inline constexpr char kNotARegularFile[] = "The project path is not a regular file";
inline constexpr char kInvalidUtf8[] = "stream did not contain valid UTF-8";

// The file's text exactly as stored (links followed). Errors: the system's text,
// kNotARegularFile, kInvalidUtf8.
Result<std::string> read_file_content(const std::filesystem::path& path,
                                      files::FileSystem& fs = files::real_file_system());
// As above, and `examined` gets what the file's examination before the read found.
Result<std::string> read_file_content(const std::filesystem::path& path, files::FileSystem& fs,
                                      files::FileStat& examined);

// read_file_content and compute_revision in one pass over the bytes: each piece
// read is checked and hashed while it is in the cache. Errors come formatted as
// the document commands answer them ("read_file_content failed for {}: {}",
// "compute_revision failed for {}: {}"). `examined`, when given, gets what the
// examination before the read found.
Result<FileContent> read_content_with_revision(const std::filesystem::path& path,
                                               files::FileSystem& fs = files::real_file_system(),
                                               files::FileStat* examined = nullptr);

// Replaces the file's content in one step: a temporary file in the same folder is
// written, flushed to the device, renamed over the target and the folder flushed.
// An existing file keeps its mode (and owner, where allowed); when the path is a
// symbolic link, the file it points to is replaced and the link stays. A new file
// gets 0666 before the umask. Missing folders are not created. On failure the old
// file is untouched; only a failure of the last step (flushing the folder) leaves
// the new content in place with an error.
Result<void> write_file_content(const std::filesystem::path& path, std::string_view text,
                                files::FileSystem& fs = files::real_file_system());
// As above; `before_replace` runs when the new content is flushed, just before it
// takes the file's place, and its failure abandons the write (the error answered).
Result<void> write_file_content(const std::filesystem::path& path, std::string_view text, files::FileSystem& fs,
                                const std::function<files::IoResult<void>()>& before_replace);

// Creates a new file holding the text, flushed to the device. Refused with the
// system's error when anything exists at the path; nothing is changed then. A
// failed write removes the partly written file again.
Result<void> write_new_file_content(const std::filesystem::path& path, std::string_view text,
                                    files::FileSystem& fs = files::real_file_system());

// As write_file_content, for bytes.
Result<void> write_external_bytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                  files::FileSystem& fs = files::real_file_system());

// Whether the bytes are valid UTF-8 (no overlong forms, no surrogates).
bool is_valid_utf8(std::string_view bytes);
// The bytes as text, each byte of an invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

}  // namespace tessmarch::document_io

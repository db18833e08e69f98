// Reading documents for the interface: the gated snapshot read with its log lines,
// and the raw bytes of a file the user picked.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document_io/document_handle.hpp"
#include "document_io/file_revision.hpp"
#include "document_io/gates.hpp"
#include "platform/files/file_system.hpp"
#include "platform/result.hpp"
#include "platform/shell/app_handle.hpp"

namespace tessmarch::document_io {

// The blocking job of a document read: grants the path, reads it, computes its
// revision and opens its asset folder (and, for a .md file, its folder entry).
Result<FileContent> read_document_job(const shell::AppHandle& app, const DocumentHandle& handle,
                                      files::FileSystem& fs = files::real_file_system());

// The read through the read gate, with the "Opening project" / "Opened project" /
// "Could not open project" log lines of `tessmarch::document_io`. Worker threads.
Result<FileContent> read_file_snapshot(const shell::AppHandle& app, const DocumentHandle& handle,
                                       DocumentGates& gates = process_gates());

// The whole file as bytes, for a file the user picked; granted in the scopes only
// once it was read as a regular file. A relative path is refused.
Result<std::vector<std::uint8_t>> read_file_bytes(const shell::AppHandle& app, std::string_view path,
                                                  files::FileSystem& fs = files::real_file_system());

// "12.5ms", "3s", "870µs", "1.000042s": the largest unit in which the value is at
// least 1, with every significant digit down to the nanosecond.
std::string format_elapsed(std::chrono::nanoseconds elapsed);

}  // namespace tessmarch::document_io

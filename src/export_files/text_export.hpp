// A text export (Markdown, JSON, Fountain) written where the user chose.
#pragma once

#include <filesystem>
#include <string_view>

#include "document_io/gates.hpp"
#include "platform/result.hpp"
#include "platform/shell/app_handle.hpp"

namespace tessmarch::export_files {

// Under the write gate, so it never overlaps a document save: replaces the file in
// one step and opens it to the interface. Errors: the gate's texts, the system's.
Result<void> write_text_export(shell::AppHandle app, document_io::DocumentGates& gates,
                               const std::filesystem::path& path, std::string_view content);

}  // namespace tessmarch::export_files

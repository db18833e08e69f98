// Writing a Word export to the path the user chose.
#pragma once

#include <filesystem>

#include "docx_export/build_docx.hpp"
#include "docx_export/record.hpp"
#include "platform/files/file_system.hpp"
#include "platform/result.hpp"

namespace tessmarch::docx_export {

inline constexpr char kNotDocx[] = "DOCX export path must end in .docx";
inline constexpr char kFailedToCreate[] = "Failed to create {}: {}";
inline constexpr char kFailedToWrite[] = "Failed to write DOCX: {}";

// Whether the last component ends in ".docx" in any ASCII case.
bool is_docx_path(const std::filesystem::path& path);

// Builds, packs and writes the file. The package is made whole in memory and then
// replaces the target in one step, so a failed export leaves an earlier file as it
// was. Errors: kNotDocx, kFailedToWrite, kFailedToCreate.
Result<void> write_docx_file(const std::filesystem::path& path, const DocxExportDocument& document,
                             const ImageFileReader& read_image_file,
                             files::FileSystem& fs = files::real_file_system());

}  // namespace tessmarch::docx_export

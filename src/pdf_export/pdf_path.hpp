// PDF export targets: which paths a PDF may be saved to, the paper sizes a print job
// is given, and the temporary file a job writes before it replaces the target.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/result.hpp"
#include "platform/shell/print.hpp"

namespace tessmarch::pdf_export {

inline constexpr char kNotAPdfPath[] = "PDF export path must end in .pdf";
inline constexpr char kPageSizeOutOfRange[] = "PDF page size is out of range";
// 200 inches, the largest paper print systems describe.
inline constexpr double kLargestPageMm = 5080;

// Accepts a path whose last component has the extension "pdf" in any letter case.
Result<std::filesystem::path> validate_pdf_path(std::string_view path);

// Refuses sizes that are not finite, not above zero or above the largest paper.
Result<shell::PaperSize> validate_paper_size(double width_mm, double height_mm);

double millimetres_to_points(double mm);

// A name beside `target` that no other save in this process or another uses.
std::filesystem::path temporary_pdf_beside(const std::filesystem::path& target);

}  // namespace tessmarch::pdf_export

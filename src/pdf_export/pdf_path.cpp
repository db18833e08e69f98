/*
 * Checks an export's target path and paper size, converts lengths for printing and names temporary
 * files. Each check returns the value unchanged or a fixed error text, and none of them touches
 * the file system.
 */
#include "pdf_export/pdf_path.hpp"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <random>
#include <string>

#include <fmt/format.h>

namespace tessmarch::pdf_export {

namespace {

bool is_pdf_extension(std::string_view extension) {
  if (extension.size() != 3) return false;
  constexpr std::string_view kPdf = "pdf";
  for (std::size_t i = 0; i < 3; ++i) {
    char c = extension[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kPdf[i]) return false;
  }
  return true;
}

// Zero, NaN and infinity fail; the upper limit itself passes.
bool usable_size(double mm) { return std::isfinite(mm) && mm > 0 && mm <= kLargestPageMm; }

}  // namespace

Result<std::filesystem::path> validate_pdf_path(std::string_view path) {
  const auto slash = path.find_last_of('/');
  // Dots in folder names must not count: "a.pdf/b" is refused.
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  // ".pdf" is a hidden file without an extension, and ".." has none either.
  if (dot == std::string_view::npos || dot == 0 || name == "..") return Error(kNotAPdfPath);
  if (!is_pdf_extension(name.substr(dot + 1))) return Error(kNotAPdfPath);
  return std::filesystem::path(std::string(path));
}

Result<shell::PaperSize> validate_paper_size(double width_mm, double height_mm) {
  if (!usable_size(width_mm) || !usable_size(height_mm)) return Error(kPageSizeOutOfRange);
  return shell::PaperSize{width_mm, height_mm};
}

// An inch is 25.4 mm or 72 points, so 210 mm gives about 595.28.
double millimetres_to_points(double mm) { return mm * (72.0 / 25.4); }

std::filesystem::path temporary_pdf_beside(const std::filesystem::path& target) {
  // The process id separates running processes, the atomic counter separates calls within one, and
  // the salt, drawn once per process, covers an id that is used again later.
  static std::atomic<unsigned> counter{0};
  static const unsigned salt = std::random_device{}();
  auto name = fmt::format(".{}.{}-{}-{:08x}.part.pdf", target.filename().string(), ::getpid(), counter.fetch_add(1), salt);
  return target.parent_path() / name;
}

}  // namespace tessmarch::pdf_export

/*
 * Produces a DOCX file in a fixed order: path check, build, pack, write. A failed check, pack or
 * write ends the run with a message of its own.
 */
#include "docx_export/write_docx.hpp"

#include <fmt/format.h>

#include "docx_export/pack_docx.hpp"
#include "document_io/file_content.hpp"

namespace tessmarch::docx_export {

bool is_docx_path(const std::filesystem::path& path) {
  const std::string extension = path.filename().extension().string();
  // Also keeps the kDocx[i] lookups below in range. A file named just .docx has no extension in
  // std::filesystem, so it is refused, while Report.DOCX passes.
  if (extension.size() != 5) return false;
  constexpr std::string_view kDocx = ".docx";
  for (std::size_t i = 0; i < extension.size(); ++i) {
    char c = extension[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kDocx[i]) return false;
  }
  return true;
}

Result<void> write_docx_file(const std::filesystem::path& path, const DocxExportDocument& document,
                             const ImageFileReader& read_image_file, files::FileSystem& fs) {
  // Checked first, so a wrong path returns before anything is built.
  if (!is_docx_path(path)) return Error(kNotDocx);
  auto model = build_docx(document, read_image_file);
  auto package = pack_docx(model);
  if (!package) return Error(fmt::format(kFailedToWrite, package.error().message));
  if (auto written = document_io::write_external_bytes(path, *package, fs); !written)
    return Error(fmt::format(kFailedToCreate, path.string(), written.error().message));
  return ok();
}

}  // namespace tessmarch::docx_export

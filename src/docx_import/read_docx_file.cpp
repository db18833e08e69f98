/*
 * Reads a regular file and hands its bytes to convert_docx. Failures up to that point name the
 * path, while conversion errors pass through as they are.
 */
#include <fmt/format.h>

#include "docx_import/docx_import.hpp"

namespace tessmarch::docx_import {

Result<DocxImportResult> read_docx_import(const std::filesystem::path& path, files::FileSystem& fs) {
  auto fail = [&path](const std::string& why) {
    return Error(fmt::format("read_docx_import failed for {}: {}", path.string(), why));
  };
  // Links are followed, so the kind tested below is that of the target.
  auto st = fs.stat(path, files::Follow::kLinks);
  if (!st) return fail(st.error().message);
  // Opening a pipe or a device could block or have effects.
  if (st->kind != files::FileKind::kRegular) return fail("not a regular file");
  auto fd = fs.open(path, files::OpenMode{});
  if (!fd) return fail(fd.error().message);
  // Holds the descriptor from here on, so a failed read returns through the guard too.
  files::FdGuard guard(fs, *fd);
  auto bytes = files::read_all(fs, guard.get(), static_cast<std::size_t>(st->size));
  if (!bytes) return fail(bytes.error().message);
  return convert_docx(*bytes);
}

}  // namespace tessmarch::docx_import

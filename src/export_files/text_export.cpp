#include "export_files/text_export.hpp"

#include "document_io/file_content.hpp"
#include "document_io/scopes.hpp"

namespace tessmarch::export_files {

Result<void> write_text_export(shell::AppHandle app, document_io::DocumentGates& gates,
                               const std::filesystem::path& path, std::string_view content) {
  // The gate waits for the job to end whatever happens, so the job may borrow.
  return gates.write(app.runtime(), [&]() -> Result<void> {
    if (auto done = document_io::write_file_content(path, content); !done) return done.error();
    document_io::allow_path_in_scopes(app, path);
    return ok();
  });
}

}  // namespace tessmarch::export_files

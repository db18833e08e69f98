#include "document_io/scopes.hpp"

namespace tessmarch::document_io {

void allow_path_in_scopes(const shell::AppHandle& app, const std::filesystem::path& path) {
  auto& scopes = app.shell().access_scopes();
  // A refused grant leaves the path closed to the interface, which then meets the
  // shell's own permission error; the backend's work goes on regardless.
  if (auto* file_access = scopes.file_access()) (void)file_access->allow_exact(path);
  (void)scopes.asset_protocol().allow_exact(path);
}

}  // namespace tessmarch::document_io

// Opening files the backend read or wrote on the user's behalf to the interface's
// file access and to the asset protocol.
#pragma once

#include <filesystem>

#include "platform/result.hpp"
#include "platform/shell/app_handle.hpp"

namespace tessmarch::document_io {

// Grants exactly this file, first in the file-access scope (when that facility is
// installed), then in the asset-protocol scope. A refused grant is ignored; grants
// last until the process ends. Any thread.
void allow_path_in_scopes(const shell::AppHandle& app, const std::filesystem::path& path);

}  // namespace tessmarch::document_io

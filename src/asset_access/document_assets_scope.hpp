// Opening a document's whole asset folder to the interface and the asset protocol.
#pragma once

#include <filesystem>

#include "platform/result.hpp"
#include "platform/shell/app_handle.hpp"

namespace tessmarch::asset_access {

// Allows "<document folder>/assets/doc-<slug>" recursively in the file-access
// scope (when installed) and the asset-protocol scope, when it is an existing
// folder; does nothing otherwise. A scope's refusal is answered with its text.
Result<void> allow_document_assets_in_scopes(const shell::AppHandle& app, const std::filesystem::path& document_path);

}  // namespace tessmarch::asset_access

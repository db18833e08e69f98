// The recent documents kept in `recent-file.json` in the application data folder.
#pragma once

#include "platform/shell/app_handle.hpp"

namespace tessmarch::document_io {

// Grants every recent document in the access scopes and writes the file back in
// its current form. Every failure is silent and leaves nothing granted.
void restore_recent_document_scopes(shell::AppHandle& app);

}  // namespace tessmarch::document_io

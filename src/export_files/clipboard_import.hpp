// The clipboard content an import starts from.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/shell/shell.hpp"

namespace tessmarch::export_files {

// {plainText, html}: each value exactly as read, or null when the clipboard holds
// none or only white space.
nlohmann::ordered_json clipboard_import_json(const shell::ClipboardContent& content);

}  // namespace tessmarch::export_files

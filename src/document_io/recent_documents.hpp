// The recent documents kept in `recent-file.json` in the application data folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document_io/document_handle.hpp"
#include "platform/files/file_system.hpp"
#include "platform/shell/app_handle.hpp"

namespace tessmarch::document_io {

inline constexpr char kRecentFileName[] = "recent-file.json";

// Grants every recent document in the access scopes and writes the file back in
// its current form. Every failure is silent and leaves nothing granted.
void restore_recent_document_scopes(shell::AppHandle& app);

// The same for a given file; start-up passes the one in the data folder.
void restore_recent_document_scopes_from(const shell::AppHandle& app, const std::filesystem::path& file,
                                         files::FileSystem& fs = files::real_file_system());

// The documents a stored record lists, most recent first: `handles`, else
// `handle`, else a non-blank legacy `path`. Nothing for text that is not such a
// record.
std::vector<DocumentHandle> recent_documents_from_text(std::string_view text);

// The current form: compact {"handle": first or null, "handles": [...]}.
std::string recent_file_text(const std::vector<DocumentHandle>& handles);

}  // namespace tessmarch::document_io

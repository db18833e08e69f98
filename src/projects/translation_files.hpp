// The story translation files of a document: `<stem>_<language>_v<NNN>.json` beside it,
// named for its stem. Only names are answered, all from the document's own folder, so no
// caller can reach another folder through them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/file_system.hpp"
#include "platform/result.hpp"

namespace tessmarch::projects {

// Regular files only: a link could lead out of the folder. Sorted by name.
Result<std::vector<std::string>> list_translation_files(files::FileSystem& fs, const std::filesystem::path& document);

}  // namespace tessmarch::projects

// Paths as the interface receives them: JSON text, which must be UTF-8.
#pragma once

#include <filesystem>
#include <string>

namespace tessmarch::story_export {

// The path's bytes with every invalid UTF-8 sequence replaced by U+FFFD.
std::string path_text(const std::filesystem::path& path);

}  // namespace tessmarch::story_export

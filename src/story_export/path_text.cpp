/*
 * Makes a path fit for JSON by repairing its native bytes, not by refusing it.
 */
#include "story_export/path_text.hpp"

#include "platform/text/utf8.hpp"

namespace tessmarch::story_export {

// The result is for display: after a replacement it no longer names the same file.
std::string path_text(const std::filesystem::path& path) { return text::replace_invalid_utf8(path.native()); }

}  // namespace tessmarch::story_export

// Which image files an export may embed: only what the asset protocol would
// serve to the page, so a shared document cannot pull other files into a Word
// file, and only regular files of a bounded size, so a FIFO or a huge file cannot
// hold the export.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/access_scopes.hpp"

namespace tessmarch::docx_export {

inline constexpr std::uint64_t kMaxImageFileBytes = 64ull * 1024 * 1024;

// The file's bytes when the scope allows the path (links resolved) and it is a
// regular file of at most kMaxImageFileBytes; nothing otherwise.
std::optional<std::vector<std::uint8_t>> read_embeddable_image(const shell::AccessScope& scope,
                                                               const std::string& path);

}  // namespace tessmarch::docx_export

// Replacing a document's story map only while the disk still holds the text the
// interface last read or wrote, so two windows or an outside edit never silently
// overwrite each other.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/guarded.hpp"
#include "platform/result.hpp"
#include "story_map_store/sidecar_io.hpp"

namespace tessmarch::story_map_store {

inline constexpr char kDocumentUnavailable[] = "The Markdown document is no longer available";
inline constexpr char kChangedOnDisk[] = "Story Map changed on disk. Reload it before saving.";

// Held by every side-file write of the process, for every document, from before
// its first check until it returns.
extern Guarded<std::monostate> WRITE_LOCK;

// Writes `content` as the side file of the document when the side file is absent
// and `expected` is nullopt, or when it equals `expected` byte for byte; any other
// state is a conflict. Content equal to the file on disk writes nothing. With
// `preserve`, the text being replaced is first kept as a new recovery file, and a
// failure there stops the write. Blocks on disk I/O: call from the blocking pool.
Result<void> write_with(const std::filesystem::path& document_path, const std::optional<std::string>& expected,
                        std::string_view content, bool preserve, const SidecarIo& io);

}  // namespace tessmarch::story_map_store

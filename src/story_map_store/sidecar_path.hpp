// Where a document's story map is kept: a JSON side file beside the document.
#pragma once

#include <filesystem>
#include <string_view>

namespace tessmarch::story_map_store {

inline constexpr std::string_view kSidecarSuffix = ".tessmarch-map.json";

// The document path text with the suffix appended, extension included
// (/books/Story.md gives /books/Story.md.tessmarch-map.json). Nothing else is
// normalised, so the side file follows the document through any rename.
std::filesystem::path story_map_sidecar_path(const std::filesystem::path& document_path);

}  // namespace tessmarch::story_map_store

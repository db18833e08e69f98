/*
 * Derives the side file's location from the document path text alone, without asking the disk
 * whether either exists.
 */
#include "story_map_store/sidecar_path.hpp"

#include <string>

namespace tessmarch::story_map_store {

std::filesystem::path story_map_sidecar_path(const std::filesystem::path& document_path) {
  std::string text = document_path.native();
  text.append(kSidecarSuffix);
  return std::filesystem::path(std::move(text));
}

}  // namespace tessmarch::story_map_store

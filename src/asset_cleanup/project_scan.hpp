// Gathering the evidence of use from the interface's references and from every
// project file beside the document: sibling documents that share its asset
// folder, session files, side files and translations named after a sibling.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "asset_cleanup/references.hpp"
#include "platform/result.hpp"

namespace tessmarch::asset_cleanup {

inline constexpr std::uint64_t kMaxProjectFileBytes = 268'435'456;

Result<ProjectReferences> scan_project_references(const std::filesystem::path& document_path,
                                                  const std::vector<std::string>& referenced_paths,
                                                  const std::vector<std::string>& reference_texts);

Result<std::string> read_project_file_for_scan(const std::filesystem::path& path);
bool is_project_json_name(const std::vector<std::string>& sibling_stems, std::string_view name);
// Strings, and object keys, each followed by a line feed, in document order.
void collect_json_strings(const nlohmann::json& value, std::string& out);

// Copies named by a board's `remote-images/manifest.json` are in use while the
// manifest names them.
void add_remote_image_copies(ProjectReferences& references, const std::filesystem::path& board_folder);

}  // namespace tessmarch::asset_cleanup

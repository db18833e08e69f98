// Copying the media an exporter lists into the export folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/result.hpp"

namespace tessmarch::story_export {

inline constexpr char kAssetCopyFailed[] = "Asset copy failed: {} -> {} ({})";
inline constexpr char kSourceOutsideDocument[] = "the file lies outside the document's folder";

struct AssetCopySpec {
  std::string source;    // absolute path of the file to copy
  std::string dest_rel;  // "/"-separated path of the copy below the export folder
};

// Copies every spec whose `dest_rel` is not in `skip` below `folder` (canonical).
// A destination that export_path refuses ends the run with its error; copies made
// so far stay. A copy onto the source itself is passed over. A source that does not
// lie, links resolved, in `document_folder` or its `assets` folder is never read: a
// shared story must not carry the writer's other files out. It fails like any other
// copy: written to standard error and the log as kAssetCopyFailed and its `dest_rel`
// answered, in order, while the run goes on.
Result<std::vector<std::string>> copy_assets(const std::filesystem::path& folder,
                                             const std::filesystem::path& document_folder,
                                             const std::vector<AssetCopySpec>& copies,
                                             const std::vector<std::string>& skip);

}  // namespace tessmarch::story_export

// Commands of story exports: choosing and checking the export folder, writing
// script files under the shared write gate, copying media, and showing the folder.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/command.hpp"
#include "story_export/asset_copies.hpp"

namespace tessmarch::story_export {
// Throws std::invalid_argument with the reader's message for a missing field or
// a field of the wrong type.
void from_json(const nlohmann::json& j, AssetCopySpec& spec);
}  // namespace tessmarch::story_export

namespace tessmarch::app {

struct PrepareStoryExportDirectoryArgs {
  std::string directory;
  bool renpy = false;
};
void decode(const ArgReader& r, PrepareStoryExportDirectoryArgs& args);
// The canonical export folder as text.
Result<nlohmann::ordered_json> prepare_story_export_directory(CommandContext& ctx,
                                                      const PrepareStoryExportDirectoryArgs& args);

struct InspectStoryExportArgs {
  std::string directory;
  std::vector<std::string> paths;
};
void decode(const ArgReader& r, InspectStoryExportArgs& args);
// The given paths that exist as regular files, in order.
Result<nlohmann::ordered_json> inspect_story_export(CommandContext& ctx, const InspectStoryExportArgs& args);

struct WriteStoryExportFileArgs {
  std::string directory;
  std::string relative;
  std::string content;
};
void decode(const ArgReader& r, WriteStoryExportFileArgs& args);
// Waits for the shared write gate; the file is replaced in one step.
Result<nlohmann::ordered_json> write_story_export_file(CommandContext& ctx, const WriteStoryExportFileArgs& args);

struct CopyAssetsIntoExportArgs {
  std::string base_dir;
  // The exported document: media are copied only from its folder and asset folders.
  std::string document_path;
  std::vector<story_export::AssetCopySpec> copies;
  std::vector<std::string> skip;
};
void decode(const ArgReader& r, CopyAssetsIntoExportArgs& args);
// The `destRel` of every copy that failed, in order.
Result<nlohmann::ordered_json> copy_assets_into_export(CommandContext& ctx, const CopyAssetsIntoExportArgs& args);

struct OpenStoryExportDirectoryArgs {
  std::string directory;
};
void decode(const ArgReader& r, OpenStoryExportDirectoryArgs& args);
Result<nlohmann::ordered_json> open_story_export_directory(CommandContext& ctx, const OpenStoryExportDirectoryArgs& args);

struct FindExistingExportsArgs {
  std::string base_dir;
  std::vector<std::string> dest_rels;
};
void decode(const ArgReader& r, FindExistingExportsArgs& args);
// The `destRels` that exist as regular files below the export folder.
Result<nlohmann::ordered_json> find_existing_exports(CommandContext& ctx, const FindExistingExportsArgs& args);

}  // namespace tessmarch::app

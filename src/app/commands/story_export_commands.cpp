#include "app/commands/story_export_commands.hpp"

#include <stdexcept>

#include <fmt/format.h>

#include "document_io/gates.hpp"
#include "document_io/scopes.hpp"
#include "story_export/contained_files.hpp"
#include "story_export/export_paths.hpp"
#include "story_export/path_text.hpp"
#include "platform/text/json_value_text.hpp"

namespace tessmarch::story_export {

namespace {

std::string text_field(const nlohmann::json& j, const char* name) {
  auto it = j.find(name);
  if (it == j.end()) throw std::invalid_argument(fmt::format("missing field `{}`", name));
  if (!it->is_string())
    throw std::invalid_argument(
        fmt::format("invalid type: {}, expected a string", text::describe_json_value(*it)));
  return it->get<std::string>();
}

}  // namespace

void from_json(const nlohmann::json& j, AssetCopySpec& spec) {
  if (!j.is_object())
    throw std::invalid_argument(
        fmt::format("invalid type: {}, expected struct AssetCopySpec", text::describe_json_value(j)));
  spec.source = text_field(j, "source");
  spec.dest_rel = text_field(j, "destRel");
}

}  // namespace tessmarch::story_export

namespace tessmarch::app {

namespace {

constexpr char kFileManager[] = "xdg-open";

nlohmann::ordered_json texts_json(const std::vector<std::string>& texts) { return nlohmann::ordered_json(texts); }

}  // namespace

void decode(const ArgReader& r, PrepareStoryExportDirectoryArgs& args) {
  args.directory = r.path("directory");
  args.renpy = r.boolean("renpy");
}

Result<nlohmann::ordered_json> prepare_story_export_directory(CommandContext&, const PrepareStoryExportDirectoryArgs& args) {
  auto folder = story_export::export_directory(args.directory, args.renpy);
  if (!folder) return folder.error();
  return nlohmann::ordered_json(story_export::path_text(*folder));
}

void decode(const ArgReader& r, InspectStoryExportArgs& args) {
  args.directory = r.path("directory");
  args.paths = r.texts("paths");
}

Result<nlohmann::ordered_json> inspect_story_export(CommandContext&, const InspectStoryExportArgs& args) {
  auto folder = story_export::export_directory(args.directory, false);
  if (!folder) return folder.error();
  auto existing = story_export::existing_export_files(*folder, args.paths);
  if (!existing) return existing.error();
  return texts_json(*existing);
}

void decode(const ArgReader& r, WriteStoryExportFileArgs& args) {
  args.directory = r.path("directory");
  args.relative = r.text("relative");
  args.content = r.text("content");
}

Result<nlohmann::ordered_json> write_story_export_file(CommandContext& ctx, const WriteStoryExportFileArgs& args) {
  // The gate waits for the job to end whatever happens, so the job may borrow.
  auto written = document_io::write(ctx.runtime(), [&args]() -> Result<void> {
    auto folder = story_export::export_directory(args.directory, false);
    if (!folder) return folder.error();
    if (auto target = story_export::export_path(*folder, args.relative); !target) return target.error();
    return story_export::write_export_file(*folder, args.relative, args.content);
  });
  if (!written) return written.error();
  return nlohmann::ordered_json(nullptr);
}

void decode(const ArgReader& r, CopyAssetsIntoExportArgs& args) {
  args.base_dir = r.path("baseDir");
  args.document_path = r.path("documentPath");
  args.copies = r.record<std::vector<story_export::AssetCopySpec>>("copies");
  args.skip = r.texts("skip");
}

Result<nlohmann::ordered_json> copy_assets_into_export(CommandContext& ctx, const CopyAssetsIntoExportArgs& args) {
  // The folder is checked before anything else, and only a checked folder is
  // opened to the interface's file access.
  auto folder = story_export::export_directory(args.base_dir, false);
  if (!folder) return folder.error();
  document_io::allow_path_in_scopes(ctx.app(), *folder);
  const auto document_folder = std::filesystem::path(args.document_path).parent_path();
  auto failed = story_export::copy_assets(*folder, document_folder, args.copies, args.skip);
  if (!failed) return failed.error();
  return texts_json(*failed);
}

void decode(const ArgReader& r, OpenStoryExportDirectoryArgs& args) { args.directory = r.path("directory"); }

Result<nlohmann::ordered_json> open_story_export_directory(CommandContext& ctx, const OpenStoryExportDirectoryArgs& args) {
  auto folder = story_export::export_directory(args.directory, false);
  if (!folder) return folder.error();
  // The launcher waits for the opener, which hands the folder to the file manager
  // and ends at once, so no child is left unreaped. The folder is absolute, so it
  // can never be read as an option.
  auto outcome = ctx.shell().launcher().run({kFileManager, folder->string()});
  if (outcome.launch_error) return Error(fmt::format("Failed to launch {}: {}", kFileManager, *outcome.launch_error));
  if (outcome.exit_code != 0) return Error(fmt::format("{} exited with status {}", kFileManager, outcome.exit_code));
  return nlohmann::ordered_json(nullptr);
}

void decode(const ArgReader& r, FindExistingExportsArgs& args) {
  args.base_dir = r.path("baseDir");
  args.dest_rels = r.texts("destRels");
}

Result<nlohmann::ordered_json> find_existing_exports(CommandContext&, const FindExistingExportsArgs& args) {
  // The same folder and path rules as every other export command, so this cannot
  // be used to probe for files anywhere on disk.
  auto folder = story_export::export_directory(args.base_dir, false);
  if (!folder) return folder.error();
  auto existing = story_export::existing_export_files(*folder, args.dest_rels);
  if (!existing) return existing.error();
  return texts_json(*existing);
}

}  // namespace tessmarch::app

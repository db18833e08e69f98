// Commands of prepared assets and project directory access. On this desktop
// platform no folder needs a grant: the project-access commands answer constants.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/command.hpp"
#include "document_io/document_handle.hpp"

namespace tessmarch::app {

struct PrepareAssetArgs {
  document_io::DocumentHandle handle;
  std::string asset_path;
  std::string board_name;
};
void decode(const ArgReader& r, PrepareAssetArgs& args);
// {status: "ready", absolutePath, size, mtimeMs, revision, downloadRequired},
// {status: "missing"}, {status: "failed", message} or {status: "permissionRequired"}.
// A ready file is allowed in the access scopes first.
Result<nlohmann::ordered_json> prepare_asset(CommandContext& ctx, const PrepareAssetArgs& args);

struct ProjectAccessArgs {
  document_io::DocumentHandle handle;
};
void decode(const ArgReader& r, ProjectAccessArgs& args);
Result<nlohmann::ordered_json> find_project_grant(CommandContext& ctx, const ProjectAccessArgs& args);
Result<nlohmann::ordered_json> request_project_directory_access(CommandContext& ctx, const ProjectAccessArgs& args);
Result<nlohmann::ordered_json> retain_project_access(CommandContext& ctx, const ProjectAccessArgs& args);
Result<nlohmann::ordered_json> release_project_access(CommandContext& ctx, const ProjectAccessArgs& args);

// Media files written into a document's assets folder, and the folder renames that
// follow a document or board rename. Synchronous: each runs to its end when called.
struct WriteAssetFileArgs {
  document_io::DocumentHandle handle;
  std::string filename;
  std::vector<std::uint8_t> data;
};
void decode(const ArgReader& r, WriteAssetFileArgs& args);
// The written file's absolute path; the file (and a document folder the write
// made) is granted in both access scopes before the answer.
Result<nlohmann::ordered_json> write_asset_file(CommandContext& ctx, const WriteAssetFileArgs& args);

struct AssetsDirArgs {
  document_io::DocumentHandle handle;
};
void decode(const ArgReader& r, AssetsDirArgs& args);
Result<nlohmann::ordered_json> resolve_assets_dir(CommandContext& ctx, const AssetsDirArgs& args);

struct RenameDocumentAssetFolderArgs {
  document_io::DocumentHandle handle;
  std::string old_folder_name;
};
void decode(const ArgReader& r, RenameDocumentAssetFolderArgs& args);
// {oldPath, newPath}
Result<nlohmann::ordered_json> rename_document_asset_folder(CommandContext& ctx,
                                                            const RenameDocumentAssetFolderArgs& args);

struct RenameBoardAssetFolderArgs {
  document_io::DocumentHandle handle;
  std::string old_board_name;
  std::string new_board_name;
};
void decode(const ArgReader& r, RenameBoardAssetFolderArgs& args);
// {oldPath, newPath, moved}
Result<nlohmann::ordered_json> rename_board_asset_folder(CommandContext& ctx, const RenameBoardAssetFolderArgs& args);

// The clipboard's image as JPEG ({extension, data}) or null; the clipboard is read
// on the main thread and the call answered once its targets arrived.
void read_clipboard_image_asset(CommandContext& ctx, NoArgs&& args, shell::Responder& responder);

}  // namespace tessmarch::app

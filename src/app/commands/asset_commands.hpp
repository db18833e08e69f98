// Commands of prepared assets and project directory access. On this desktop
// platform no folder needs a grant: the project-access commands answer constants.
#pragma once

#include <string>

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

}  // namespace tessmarch::app

// Commands of whole projects: planning and carrying out a duplicate or a rename.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/command.hpp"
#include "document_io/document_handle.hpp"
#include "projects/project_files.hpp"
#include "projects/project_rename.hpp"

namespace tessmarch::app {

// known_paths goes to the planner as the caller sent it; decode does not hold it to the path rule.
struct PlanProjectDuplicateArgs {
  document_io::DocumentHandle handle;
  std::vector<std::string> known_paths;
};
void decode(const ArgReader& r, PlanProjectDuplicateArgs& args);
Result<nlohmann::ordered_json> plan_project_duplicate(CommandContext& ctx, const PlanProjectDuplicateArgs& args);

// The plan comes from the caller, not from a store kept here, so it must be complete. Decoding
// throws when any of its source or target paths is refused.
struct ExecuteProjectDuplicateArgs {
  projects::DuplicatePlan plan;
};
void decode(const ArgReader& r, ExecuteProjectDuplicateArgs& args);
Result<nlohmann::ordered_json> execute_project_duplicate(CommandContext& ctx, const ExecuteProjectDuplicateArgs& args);

// new_name is plain text at this point, with no check made on it during decoding.
struct PlanProjectRenameArgs {
  document_io::DocumentHandle handle;
  std::string new_name;
};
void decode(const ArgReader& r, PlanProjectRenameArgs& args);
Result<nlohmann::ordered_json> plan_project_rename(CommandContext& ctx, const PlanProjectRenameArgs& args);

// Has the same single field as HandleArgs, yet needs its own type to select its decode overload.
struct ListStoryTranslationFilesArgs {
  document_io::DocumentHandle handle;
};
void decode(const ArgReader& r, ListStoryTranslationFilesArgs& args);
Result<nlohmann::ordered_json> list_story_translation_files(CommandContext& ctx,
                                                            const ListStoryTranslationFilesArgs& args);

// The plan says which files move; document and session are optional texts passed to the rename job
// beside it.
struct ExecuteProjectRenameArgs {
  projects::RenamePlan plan;
  std::optional<std::string> document;
  std::optional<std::string> session;
};
void decode(const ArgReader& r, ExecuteProjectRenameArgs& args);
// Replies with the job's report as JSON, or with the job's error.
Result<nlohmann::ordered_json> execute_project_rename(CommandContext& ctx, const ExecuteProjectRenameArgs& args);

}  // namespace tessmarch::app

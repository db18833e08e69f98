/*
 * Plans and carries out project duplicates and renames, and lists a story's translation files. A
 * plan command returns its plan as JSON, and the matching execute command takes a plan as its
 * argument; no plan is stored here between the two. Because the plan arrives from the caller,
 * decode puts its paths through the path rule before the handler can act on them. The file work
 * itself is done by the project jobs, which receive the application through a small context.
 */
#include "app/commands/project_commands.hpp"

#include "projects/project_jobs.hpp"

namespace tessmarch::app {

using json = nlohmann::ordered_json;

namespace {

// The rename plan's reader works on text, where a field given twice can still be seen.
struct RenamePlanArg {
  // A wrapper type lets r.record reach read_rename_plan through from_json, without defining a
  // conversion for RenamePlan itself.
  projects::RenamePlan plan;
};
void from_json(const nlohmann::json& j, RenamePlanArg& arg) { arg.plan = projects::read_rename_plan(j.dump()); }

// A plan's paths reach file calls: held to the same rule as every path argument.
void check_plan_path(const std::filesystem::path& path) {
  // path_refusal yields a reason or nothing. Throwing during decode means the handler never sees a
  // plan with a refused path.
  if (auto refused = path_refusal(path.native())) throw ArgError(std::string(*refused));
}

// For jobs that return a typed report: an error is passed on, a value is converted to JSON. The
// planning and listing jobs already return JSON and skip this.
template <class T>
Result<json> to_reply(Result<T> result) {
  if (!result) return std::move(result).error();
  return json(*result);
}

}  // namespace

void decode(const ArgReader& r, PlanProjectDuplicateArgs& args) {
  args.handle = r.handle("handle");
  args.known_paths = r.texts("knownPaths");
}

Result<json> plan_project_duplicate(CommandContext& ctx, const PlanProjectDuplicateArgs& args) {
  return projects::plan_duplicate_job({.app = ctx.app()}, args.handle, args.known_paths);
}

void decode(const ArgReader& r, ExecuteProjectDuplicateArgs& args) {
  args.plan = r.record<projects::DuplicatePlan>("plan");
  check_plan_path(args.plan.source_path);
  check_plan_path(args.plan.target_path);
  // Both ends of each entry are checked. A plan with 3 entries takes 2 + 3 * 2 = 8 checks, and the
  // first refusal stops the decode.
  for (const auto& e : args.plan.entries) {
    check_plan_path(e.source);
    check_plan_path(e.target);
  }
}

Result<json> execute_project_duplicate(CommandContext& ctx, const ExecuteProjectDuplicateArgs& args) {
  return to_reply(projects::execute_duplicate_job({.app = ctx.app()}, args.plan));
}

void decode(const ArgReader& r, PlanProjectRenameArgs& args) {
  args.handle = r.handle("handle");
  args.new_name = r.text("newName");
}

Result<json> plan_project_rename(CommandContext& ctx, const PlanProjectRenameArgs& args) {
  return projects::plan_rename_job({.app = ctx.app()}, args.handle, args.new_name);
}

void decode(const ArgReader& r, ListStoryTranslationFilesArgs& args) { args.handle = r.handle("handle"); }

Result<json> list_story_translation_files(CommandContext& ctx, const ListStoryTranslationFilesArgs& args) {
  return projects::list_translation_files_job({.app = ctx.app()}, args.handle);
}

void decode(const ArgReader& r, ExecuteProjectRenameArgs& args) {
  args.plan = r.record<RenamePlanArg>("plan").plan;
  check_plan_path(args.plan.source_path);
  // Here 2 moves take 1 + 2 * 2 = 5 checks. A new path field in the plan needs its own check added
  // in this function.
  for (const auto& m : args.plan.moves) {
    check_plan_path(m.source);
    check_plan_path(m.target);
  }
  // Omitted text stays unset and is handed to the job that way, distinct from an empty string.
  args.document = r.optional_text("document");
  args.session = r.optional_text("session");
}

Result<json> execute_project_rename(CommandContext& ctx, const ExecuteProjectRenameArgs& args) {
  return to_reply(projects::execute_rename_job({.app = ctx.app()}, args.plan, args.document, args.session));
}

}  // namespace tessmarch::app

/*
 * Runs planning and listing through the read gate and the two executions through the write gate,
 * so each piece of disk work happens inside a gate. Every job that takes a handle refuses one
 * without a path before it asks for a gate. The lambdas capture a pointer to the file system and
 * own everything else, so they do not depend on the ProjectJobs reference staying alive. Plans
 * travel out as JSON and come back as structs, and scopes are widened only after an execution has
 * succeeded, while its write gate is still held.
 */
#include "projects/project_jobs.hpp"

#include <fmt/format.h>

#include "asset_access/document_assets_scope.hpp"
#include "document_io/scopes.hpp"
#include "platform/logging/logging.hpp"
#include "projects/json_text.hpp"
#include "projects/translation_files.hpp"

namespace tessmarch::projects {

using nlohmann::ordered_json;

namespace {

// Converts through the type's to_json, then serialises once as a test: nlohmann stores any bytes
// in a string and checks for UTF-8 only in dump(), so a path holding a lone 0xFF byte passes the
// conversion and throws here.
template <class T>
Result<ordered_json> as_json(const T& value) {
  ordered_json j = value;
  try {
    // Written now, where the error can still be answered, not later in the bridge.
    (void)j.dump();
  } catch (const std::exception& e) {
    return Error(reader_message(e.what()));
  }
  return j;
}

// Call it only once the file exists under its new path. A refused asset grant is logged and not
// returned, because the work on disk is already done and an error would report it as failed.
void refresh_scopes(const shell::AppHandle& app, const std::filesystem::path& document) {
  document_io::allow_path_in_scopes(app, document);
  if (auto allowed = asset_access::allow_document_assets_in_scopes(app, document); !allowed)
    logging::logger("app_lib")->warn(kAssetAccessNotRefreshed, allowed.error().message);
}

}  // namespace

Result<ordered_json> plan_duplicate_job(const ProjectJobs& jobs, const document_io::DocumentHandle& handle,
                                        std::vector<std::string> known_paths) {
  if (!handle.is_path()) return Error(kDesktopPathRequired);
  auto* fs = &jobs.fs;
  return jobs.gates.read(jobs.app.runtime(), [fs, path = handle.path, known = std::move(known_paths)]() {
    auto made = plan(*fs, path, known);
    // The lambda has no declared return type, so this return must name the same Result type that
    // as_json gives.
    if (!made) return Result<ordered_json>(made.error());
    return as_json(*made);
  });
}

Result<document_io::FileSnapshot> execute_duplicate_job(const ProjectJobs& jobs, DuplicatePlan submitted) {
  auto* fs = &jobs.fs;
  auto app = jobs.app;
  return jobs.gates.write(app.runtime(), [fs, app, submitted = std::move(submitted)]() -> Result<document_io::FileSnapshot> {
    if (auto done = execute(*fs, submitted); !done) return done.error();
    for (const auto& [source, target] : submitted.documents) refresh_scopes(app, target);
    // The main file gets its own grant, so its access does not depend on being listed in the
    // documents map.
    refresh_scopes(app, submitted.target_path);
    // The re-check refused a plan without it, before anything was made.
    const auto* primary = primary_entry(submitted);
    if (!primary || !primary->content) return Error(kMissingPrimaryContent);
    const std::string& content = *primary->content;
    document_io::FileSnapshot snapshot;
    snapshot.handle = document_io::DocumentHandle::from_path(display_path(submitted.target_path));
    snapshot.content = content;
    // The copies exist by now, so a revision that cannot be computed must not fail the job. The
    // fallback leaves the first member empty and takes the byte size and SHA-256 from the text in
    // memory.
    if (auto revision = document_io::compute_revision(submitted.target_path, content, *fs)) {
      snapshot.revision = *revision;
    } else {
      logging::logger("app_lib")->warn(kRevisionUnavailable, revision.error().message);
      snapshot.revision = {std::nullopt, content.size(), document_io::sha256_hex(content)};
    }
    return snapshot;
  });
}

Result<ordered_json> plan_rename_job(const ProjectJobs& jobs, const document_io::DocumentHandle& handle,
                                     std::string new_name) {
  if (!handle.is_path()) return Error(kDesktopPathRequired);
  auto* fs = &jobs.fs;
  return jobs.gates.read(jobs.app.runtime(), [fs, path = handle.path, name = std::move(new_name)]() {
    auto made = plan_rename(*fs, path, name);
    if (!made) return Result<ordered_json>(made.error());
    return as_json(*made);
  });
}

Result<ordered_json> list_translation_files_job(const ProjectJobs& jobs, const document_io::DocumentHandle& handle) {
  if (!handle.is_path()) return Error(kDesktopPathRequired);
  auto* fs = &jobs.fs;
  return jobs.gates.read(jobs.app.runtime(), [fs, path = handle.path]() -> Result<ordered_json> {
    auto names = list_translation_files(*fs, path);
    if (!names) return names.error();
    // The inner pair starts with a string, so nlohmann builds an object and not an array; no
    // translations give an empty list under the key.
    return ordered_json{{"fileNames", *names}};
  });
}

Result<document_io::DocumentHandle> execute_rename_job(const ProjectJobs& jobs, RenamePlan plan,
                                                       std::optional<std::string> document,
                                                       std::optional<std::string> session) {
  auto* fs = &jobs.fs;
  auto app = jobs.app;
  return jobs.gates.write(app.runtime(), [fs, app, plan = std::move(plan), document = std::move(document),
                                          session = std::move(session)]() -> Result<document_io::DocumentHandle> {
    auto done = execute_rename(*fs, plan, document, session);
    if (!done) return done.error();
    // The fresh plan's paths are the ones the files now have.
    for (const auto& m : done->moves) {
      // Side files, asset folders and translations get no path grant of their own; a document's
      // assets are granted through the document below.
      if (m.kind == MoveKind::kDocument || m.kind == MoveKind::kSession) document_io::allow_path_in_scopes(app, m.target);
      if (m.kind != MoveKind::kDocument) continue;
      if (auto allowed = asset_access::allow_document_assets_in_scopes(app, m.target); !allowed)
        logging::logger("app_lib")->warn(kAssetAccessNotRefreshed, allowed.error().message);
    }
    return document_io::DocumentHandle::from_path(display_path(done->target_path));
  });
}

}  // namespace tessmarch::projects

// The four project operations as the commands run them: each through its gate as
// one blocking job, with the scope grants of the new paths after a success. The
// gates and the file system are parameters so that tests can hold or fail them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "document_io/document_handle.hpp"
#include "document_io/file_revision.hpp"
#include "document_io/gates.hpp"
#include "platform/files/file_system.hpp"
#include "platform/result.hpp"
#include "platform/shell/app_handle.hpp"
#include "projects/project_files.hpp"
#include "projects/project_rename.hpp"

namespace tessmarch::projects {

inline constexpr char kDesktopPathRequired[] = "A desktop file path is required";
inline constexpr char kAssetAccessNotRefreshed[] = "Could not refresh project asset access: {}";
inline constexpr char kRevisionUnavailable[] = "Project files committed but revision metadata is unavailable: {}";

struct ProjectJobs {
  shell::AppHandle app;
  document_io::DocumentGates& gates = document_io::process_gates();
  files::FileSystem& fs = files::real_file_system();
};

// The plan as the JSON the interface reads; a path that cannot be written as
// UTF-8 is answered with the writer's error.
Result<nlohmann::ordered_json> plan_duplicate_job(const ProjectJobs& jobs, const document_io::DocumentHandle& handle,
                                                  std::vector<std::string> known_paths);
Result<document_io::FileSnapshot> execute_duplicate_job(const ProjectJobs& jobs, DuplicatePlan plan);
Result<nlohmann::ordered_json> plan_rename_job(const ProjectJobs& jobs, const document_io::DocumentHandle& handle,
                                               std::string new_name);
// `{fileNames}`: the document's story translation files, read under the read gate.
Result<nlohmann::ordered_json> list_translation_files_job(const ProjectJobs& jobs,
                                                          const document_io::DocumentHandle& handle);
Result<document_io::DocumentHandle> execute_rename_job(const ProjectJobs& jobs, RenamePlan plan,
                                                       std::optional<std::string> document,
                                                       std::optional<std::string> session);

}  // namespace tessmarch::projects

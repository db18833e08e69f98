// Renaming a whole project in its folder: the plan of every move (document,
// story-map side file, asset folder, matching session, translations) with the
// fingerprints of the texts read, and the execution that re-plans, moves without
// ever replacing, writes the rewritten texts through temporary siblings and undoes
// every completed step when one fails.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/files/file_system.hpp"
#include "platform/result.hpp"
#include "projects/path_order.hpp"

namespace tessmarch::projects {

inline constexpr char kInvalidNewName[] = "Enter a valid filename without a path or extension";
inline constexpr char kNameUnchanged[] = "The new filename is unchanged";
inline constexpr char kStillOpen[] =
    "This project is still marked as open. Close it in every window and on other devices first. If it is not "
    "open anywhere, open it once and close it again.";
inline constexpr char kSharedAssetFolder[] =
    "The asset folder {} also belongs to {}. Renaming would take that project's media away.";
inline constexpr char kInvalidRenameSession[] = "Invalid session: {}";
inline constexpr char kNotTessmarchSession[] = "Not a Tessmarch session";
inline constexpr char kAlreadyExists[] = "{} already exists. Choose another name.";

inline constexpr char kProjectChanged[] = "The project changed on disk. Check the new name and try again.";
inline constexpr char kNoDocumentPaths[] = "The document has no paths to update";
inline constexpr char kNoSessionToUpdate[] = "This project has no session to update";
inline constexpr char kRenameUndone[] = "Rename failed and nothing was changed: {}";
inline constexpr char kRenameNotUndone[] = "Rename failed: {}. Could not undo: {}";
inline constexpr char kEntryExists[] = "{} already exists";
inline constexpr char kCannotRename[] = "Cannot rename {} to {}: {}";
inline constexpr char kCannotWrite[] = "Cannot write {}: {}";

enum class MoveKind { kDocument, kStoryMap, kAssets, kSession, kTranslation };
std::string_view move_kind_text(MoveKind kind);
std::optional<MoveKind> move_kind_from_text(std::string_view text);

struct Move {
  std::filesystem::path source;
  std::filesystem::path target;
  MoveKind kind = MoveKind::kDocument;
};

struct RenamePlan {
  std::filesystem::path source_path;
  std::filesystem::path target_path;
  std::string new_name;
  std::vector<Move> moves;
  std::map<std::filesystem::path, std::string, PathLess> fingerprints;
  std::optional<std::string> document_content;
  std::optional<std::string> session_content;
};

// Members sourcePath, targetPath, newName, moves, fingerprints, documentContent,
// sessionContent; a move's source, target, kind.
void to_json(nlohmann::ordered_json& j, const RenamePlan& plan);
// Reads the plan from JSON text, as an object or an array of its seven values;
// throws std::invalid_argument with the reader's text ("missing field `{}`",
// "duplicate field `{}`", "invalid type: ...", "unknown variant ...").
RenamePlan read_rename_plan(std::string_view json_text);

Result<RenamePlan> plan_rename(files::FileSystem& fs, const std::filesystem::path& source, std::string_view new_name);

// Text rules of the plan.
bool is_valid_new_name(std::string_view name);
bool front_matter_marks_open(std::string_view text);
bool mentions_project_paths(std::string_view text, std::string_view file_name, std::string_view asset_folder_name);
std::optional<std::string> parse_translation_file_name(std::string_view name);
bool is_language_tag(std::string_view text);
std::string content_fingerprint(std::string_view text);
// The same file: both paths resolve and name one device and inode. Canonical texts
// would not do: on a case-insensitive volume the resolved path keeps the case that
// was typed.
bool same_existing_path(files::FileSystem& fs, const std::filesystem::path& a, const std::filesystem::path& b);
std::string relative_display_path(const std::filesystem::path& folder, const std::filesystem::path& path);
// Full Unicode lower case (İ gives i and a combining dot; a final Σ gives ς).
std::string lower_case_full(std::string_view text);

// Execution; answers the fresh plan, whose paths are the ones acted on.
Result<RenamePlan> execute_rename(files::FileSystem& fs, const RenamePlan& plan, const std::optional<std::string>& document,
                            const std::optional<std::string>& session);
std::filesystem::path rename_temp_name(const std::filesystem::path& path);
Result<void> rename_entry(files::FileSystem& fs, const std::filesystem::path& source,
                          const std::filesystem::path& target);
// One exclusive move; where the file system cannot promise "no replace", files
// go by a new link and the removal of the old name, which cannot replace either.
files::IoResult<void> rename_no_replace(files::FileSystem& fs, const std::filesystem::path& from,
                                        const std::filesystem::path& to);
Result<void> write_rename_text(files::FileSystem& fs, const std::filesystem::path& path, std::string_view text);

}  // namespace tessmarch::projects

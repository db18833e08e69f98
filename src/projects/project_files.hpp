// Duplicating a whole project beside itself: the plan of every copy to make (the
// document or the session's documents, their story-map side files and asset
// folders, the session file), one free copy name for the whole set, and the
// execution that re-checks the plan against the disk, creates each copy
// exclusively and removes what it made when a step fails.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/files/file_system.hpp"
#include "platform/result.hpp"
#include "projects/path_order.hpp"

namespace tessmarch::projects {

inline constexpr char kInvalidSession[] = "Invalid session {}: {}";
inline constexpr char kUnsupportedSession[] = "Not a supported Tessmarch session: {}";
inline constexpr char kSessionWithoutFiles[] = "Session is missing its files list";
inline constexpr char kSessionDocumentCount[] = "Session must contain between 1 and 1000 documents";
inline constexpr char kInvalidSessionDocumentPath[] = "Invalid session document path";
inline constexpr char kSessionsOnlyMarkdown[] = "Sessions can only reference Markdown documents";
inline constexpr char kSameDestination[] = "Two dependencies have the same destination: {}";
inline constexpr char kNoFreeCopyName[] = "Could not find an available copy filename";

inline constexpr char kDestinationChanged[] = "The destination changed. Review the operation again.";
inline constexpr char kDependenciesChanged[] = "Project dependencies changed. Review the operation again.";
inline constexpr char kChangedOnDisk[] = "{} changed on disk. Review the operation again.";
inline constexpr char kMissingFileContents[] = "Missing file contents";
inline constexpr char kCannotCopySpecial[] = "Cannot copy a symlink or special asset: {}";
inline constexpr char kFailedPreserved[] = "Operation failed; original files were preserved: {}";
inline constexpr char kFailedRecovery[] = "Operation failed: {}. Recovery required: {}";
inline constexpr char kCannotRemove[] = "Cannot remove {}: {}";
inline constexpr char kMissingPrimaryContent[] = "Missing primary document content";

inline constexpr int kMaxCopyAttempts = 10000;
inline constexpr std::size_t kMaxSessionDocuments = 1000;

struct DuplicateEntry {
  std::filesystem::path source;
  std::filesystem::path target;
  bool directory = false;
  std::optional<std::string> original;
  std::optional<std::string> content;
};

struct DuplicatePlan {
  std::filesystem::path source_path;
  std::filesystem::path target_path;
  std::vector<std::string> known_paths;
  PathMap documents;
  std::vector<DuplicateEntry> entries;
};

// Keys sourcePath, targetPath, knownPaths, documents, entries; an entry's keys
// source, target, directory, original, content.
void to_json(nlohmann::ordered_json& j, const DuplicateEntry& entry);
void to_json(nlohmann::ordered_json& j, const DuplicatePlan& plan);
// Objects or arrays of the fields in order; throws std::invalid_argument with
// "missing field `{}`" or "invalid type: ..., expected struct Plan" (or Entry).
void from_json(const nlohmann::json& j, DuplicateEntry& entry);
void from_json(const nlohmann::json& j, DuplicatePlan& plan);

// Reads only; the first refusal is the answer.
Result<DuplicatePlan> plan(files::FileSystem& fs, const std::filesystem::path& path,
                           const std::vector<std::string>& known_paths);

Result<void> add_plan_entry(files::FileSystem& fs, std::vector<DuplicateEntry>& entries,
                            const std::filesystem::path& source, const std::filesystem::path& target, bool directory);

void collect_session_aliases(files::FileSystem& fs, const nlohmann::json& value,
                             const std::filesystem::path& session_file, PathMap& documents,
                             std::string_view parent_key = "");

struct CreatedPath {
  std::filesystem::path path;
  bool directory = false;
};

// The re-check, the creation and, after a failed creation, the rollback.
Result<void> execute(files::FileSystem& fs, const DuplicatePlan& submitted);

Result<void> create_entries(files::FileSystem& fs, const std::vector<DuplicateEntry>& entries,
                            std::vector<CreatedPath>& created);

Result<void> copy_asset_tree(files::FileSystem& fs, const std::filesystem::path& source,
                             const std::filesystem::path& target);

// The entry whose target is the plan's targetPath: the new main file.
const DuplicateEntry* primary_entry(const DuplicatePlan& plan);

}  // namespace tessmarch::projects

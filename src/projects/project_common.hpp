// What the duplicate and the rename share: the names of a project's files, the
// refusal of links and special files, bounded reads of project metadata, the
// display text of system errors and the document's matching session file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "platform/files/file_system.hpp"
#include "platform/result.hpp"

namespace tessmarch::projects {

inline constexpr char kChooseProjectFile[] = "Choose a Markdown document or .session.json file";
inline constexpr char kInvalidFilename[] = "Invalid filename";
inline constexpr char kMissingFileExtension[] = "Missing file extension";
inline constexpr char kCannotInspect[] = "Cannot inspect {}: {}";
inline constexpr char kExpectedRegular[] = "Expected a regular {}, not a symlink: {}";
inline constexpr char kMetadataTooLarge[] = "Project metadata exceeds 32 MB: {}";
inline constexpr char kCannotRead[] = "Cannot read {}: {}";
inline constexpr char kInvalidMatchingSession[] = "Invalid matching session {}: {}";
inline constexpr char kUnsupportedMatchingSessionVersion[] = "Unsupported matching session version";
inline constexpr char kMatchingSessionWithoutFiles[] = "Matching session is missing its files list";
inline constexpr char kSessionType[] = "markdown-kanban-session";
inline constexpr char kNotUtf8[] = "stream did not contain valid UTF-8";

inline constexpr std::uint64_t kMaxMetadataBytes = 33'554'432;

enum class FileKind { kFile, kFolder };

struct SplitName {
  std::string stem;
  std::string suffix;  // with its leading dot
};

bool is_markdown_file(const std::filesystem::path& path);
bool is_session_file(const std::filesystem::path& path);
Result<SplitName> split_project_file_name(const std::filesystem::path& path);
bool path_exists_no_follow(files::FileSystem& fs, const std::filesystem::path& path);
std::filesystem::path resolve_project_reference(files::FileSystem& fs, const std::filesystem::path& base_file,
                                                std::string_view reference);
std::filesystem::path project_asset_folder(const std::filesystem::path& document);
Result<void> check_not_symlink(files::FileSystem& fs, const std::filesystem::path& path, FileKind kind);
// Markdown documents are read whole; other metadata up to kMaxMetadataBytes. The
// file is opened without following a link and judged by the open descriptor, so a
// link swapped in after the check is never read.
Result<std::string> read_project_metadata(files::FileSystem& fs, const std::filesystem::path& path);
std::string io_error_text(const files::IoError& error);
// `<stem>.session.json` beside the document when it is this application's session
// and lists the document; none otherwise.
Result<std::optional<std::filesystem::path>> read_matching_session(files::FileSystem& fs,
                                                                   const std::filesystem::path& document);

// The path with its extension replaced by "session.json".
std::filesystem::path session_path_of(const std::filesystem::path& path);
// The final component's text, or empty for none.
std::string final_name(const std::filesystem::path& path);
// The folder joined with one name.
std::filesystem::path join_name(const std::filesystem::path& folder, std::string_view name);

}  // namespace tessmarch::projects

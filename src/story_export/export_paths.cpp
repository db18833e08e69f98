/*
 * Turns a chosen folder and the relative names of an export into file system paths, refusing
 * whatever breaks the path rules. The folder that export_directory returns is the kind of base
 * export_path expects, and existing_export_files puts each name through export_path before looking
 * for the file. Nothing here creates or changes anything on disk, so an answer holds only for the
 * moment of the call.
 */
#include "story_export/export_paths.hpp"

#include <sys/stat.h>

#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "asset_access/containment.hpp"

namespace tessmarch::story_export {
namespace {

namespace fs = std::filesystem;

// stat follows links, so a link to a folder counts as one; a failing stat reads as "no folder".
bool is_folder(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The last named component, trailing "/" ignored ("/x/game/" names "game").
std::string_view last_component(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Empty pieces are kept: "/a" gives "" and "a", and "a//b" gives "a", "" and "b". export_path
// relies on this to refuse absolute paths and doubled or trailing slashes. The views point into
// `relative`.
std::vector<std::string_view> segments_of(std::string_view relative) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    auto slash = relative.find('/', start);
    parts.push_back(relative.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) return parts;
    start = slash + 1;
  }
}

}  // namespace

Result<fs::path> export_directory(std::string_view directory, bool renpy) {
  // A NUL would cut the C string short, so stat would judge a different path from the one given.
  if (directory.empty() || directory.front() != '/' || directory.find('\0') != std::string_view::npos)
    return Error(kFolderUnavailable);
  fs::path chosen{std::string(directory)};
  if (!is_folder(chosen)) return Error(kFolderUnavailable);
  // "/p" becomes "/p/game" if that folder exists, while "/p/game" stays even when it holds another
  // "game".
  if (renpy && last_component(directory) != "game") {
    if (auto game = chosen / "game"; is_folder(game)) chosen = game;
  }
  std::error_code ec;
  auto canonical = fs::canonical(chosen, ec);
  if (ec) return Error(ec.message());
  return canonical;
}

Result<fs::path> export_path(const fs::path& folder, std::string_view relative) {
  const auto invalid = [&] { return Error(fmt::format(kInvalidExportPath, relative)); };
  // The explicit length 3 keeps the NUL in the set; a plain literal would end before it.
  if (relative.empty() || relative.find_first_of(std::string_view(":\\\0", 3)) != std::string_view::npos)
    return invalid();
  const auto segments = segments_of(relative);
  for (auto segment : segments)
    if (segment.empty() || segment == "." || segment == "..") return invalid();

  fs::path target = folder;
  // Going segment by segment also finds links in the middle of the path. A part that does not
  // exist yet fails lstat and is passed over, so new files and subfolders are allowed.
  for (auto segment : segments) {
    target /= std::string(segment);
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
    std::error_code ec;
    (void)fs::canonical(target, ec);
    if (ec) return Error(fmt::format(kBrokenExportLink, relative));
  }
  if (auto contained = asset_access::verify_containment(folder, target); !contained) return contained.error();

  struct stat st {};
  // A missing target passes, and so does a link that ends at a regular file.
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return Error(fmt::format(kBlockedByDirectory, relative));
  return target;
}

Result<std::vector<std::string>> existing_export_files(const fs::path& folder,
                                                       const std::vector<std::string>& relatives) {
  std::vector<std::string> existing;
  for (const auto& relative : relatives) {
    auto target = export_path(folder, relative);
    if (!target) return target.error();
    struct stat st {};
    if (::stat(target->c_str(), &st) == 0 && S_ISREG(st.st_mode)) existing.push_back(relative);
  }
  return existing;
}

}  // namespace tessmarch::story_export

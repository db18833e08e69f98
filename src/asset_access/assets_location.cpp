/*
 * Derives media locations from path text alone and touches the disk only to describe a prepared
 * file. A reference is normalised, refused or split into segments, and then put behind the
 * document's folder name and, unless it began with "./", the board's. The result is relative to
 * the assets folder, and links on disk are not examined here.
 */
#include "asset_access/assets_location.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "asset_access/folder_names.hpp"
#include "document_io/file_content.hpp"
#include "document_io/file_revision.hpp"
#include "document_io/path_names.hpp"

namespace tessmarch::asset_access {

// A document at /d/notes.md gives the folder /d and the assets folder /d/assets, whether or not
// either exists.
std::variant<AssetsLocation, AssetsLocationError> resolve_document_assets_dir(
    const document_io::DocumentHandle& handle) {
  auto document_path = document_io::resolve_handle(handle);
  auto folder = document_io::lexical_parent(document_path);
  if (!folder) return AssetsLocationError(std::string(kCannotDetermineParentDirectory));
  return AssetsLocation{*folder, *folder / kAssetsFolderName, document_path};
}

Result<std::string> assets_relative_path_for_reference(const std::filesystem::path& document_path,
                                                       std::string_view board_name, std::string_view reference) {
  std::string ref(reference);
  // Comes before the checks so that "\x" is refused as absolute and "..\x" is split and refused
  // like "../x".
  std::replace(ref.begin(), ref.end(), '\\', '/');
  if (ref.empty()) return Error("Asset reference cannot be empty");
  bool document_relative = false;
  if (ref.starts_with("./")) {
    document_relative = true;
    // One "./" is removed and no more: "././x" leaves "./x", whose "." segment is refused, and
    // ".//x" leaves "/x", which is refused as absolute.
    ref.erase(0, 2);
    if (ref.empty()) return Error("Asset reference cannot be empty");
  }
  if (ref.starts_with("/")) return Error("Absolute asset paths are not allowed");
  std::string lowered = ref;
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  // Tested on the whole reference to give URLs their own message; after the split, "http:" would
  // be refused for its colon instead.
  if (lowered.find("://") != std::string::npos) return Error("URL asset references are not allowed");
  if (ref.find('\0') != std::string::npos) return Error("Asset reference contains null bytes");

  std::vector<std::string> segments;
  std::size_t start = 0;
  // The bound includes the size, so a trailing "/" gives one last empty segment, which is dropped:
  // "a//b/" yields "a" and "b". The step past the end then stops the loop.
  while (start <= ref.size()) {
    auto end = ref.find('/', start);
    if (end == std::string::npos) end = ref.size();
    std::string segment = ref.substr(start, end - start);
    if (!segment.empty()) {
      if (segment == "." || segment == "..") return Error("Asset path must stay within the assets directory");
      if (segment.find(':') != std::string::npos)
        return Error("Asset path segments must not contain drive or scheme separators");
      segments.push_back(std::move(segment));
    }
    start = end + 1;
  }
  if (segments.empty()) return Error("Asset reference cannot be empty");

  std::string out = document_asset_folder_name_from_path(document_path);
  // For notes.md and the board "Main Ideas", "img/a.png" becomes
  // doc-notes/boards/board-main-ideas/img/a.png, and "./img/a.png" becomes doc-notes/img/a.png.
  if (!document_relative) out += "/" + std::string(kBoardsFolderName) + "/" + board_asset_folder_name(board_name);
  for (const auto& segment : segments) out += "/" + segment;
  return out;
}

void to_json(nlohmann::ordered_json& j, const ReadyAsset& ready) {
  j = nlohmann::ordered_json::object();
  j["absolutePath"] = ready.absolute_path;
  j["size"] = ready.size;
  // An unknown time is written as null, so the key is present either way.
  j["mtimeMs"] = ready.mtime_ms ? nlohmann::ordered_json(*ready.mtime_ms) : nlohmann::ordered_json(nullptr);
  j["revision"] = ready.revision;
  j["downloadRequired"] = ready.download_required;
}


// Follows links, so size and time are those of the file a link points to. The path is converted to
// valid UTF-8 for display and may differ from the name on disk.
ReadyAsset ready_from_metadata(const std::filesystem::path& path, bool download_required) {
  ReadyAsset ready;
  ready.absolute_path = document_io::lossy_utf8(path.native());
  ready.download_required = download_required;
  struct ::stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    ready.size = static_cast<std::uint64_t>(st.st_size);
    ready.mtime_ms = document_io::mtime_ms_of(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  }
  // 2048 bytes modified at 1000 ms give "2048-1000"; a failed stat gives "0-0".
  ready.revision = std::to_string(ready.size) + "-" + std::to_string(ready.mtime_ms.value_or(0));
  return ready;
}

}  // namespace tessmarch::asset_access

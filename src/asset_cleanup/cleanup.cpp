/*
 * Finds media files in a document's board folders that nothing refers to, and moves the chosen
 * ones to the trash. Preview and deletion each locate the assets directory and gather the
 * references anew, so deletion relies on nothing that an earlier preview found. Preview walks the
 * board folders on disk, while deletion starts from the caller's relative paths and holds them to
 * the same rules. In both, the copies named in a board's manifest have to join the references
 * before a file is tested against them.
 */
#include "asset_cleanup/cleanup.hpp"

#include <algorithm>
#include <cerrno>
#include <set>

#include <fmt/format.h>

#include "asset_access/assets_location.hpp"
#include "asset_access/containment.hpp"
#include "asset_access/folder_names.hpp"
#include "asset_cleanup/project_scan.hpp"
#include "document_io/file_content.hpp"
#include "platform/files/file_system.hpp"
#include "platform/files/trash.hpp"

namespace tessmarch::asset_cleanup {

namespace fsys = std::filesystem;

namespace {

constexpr char kPermissionRequired[] = "permission-required: folder access has not been granted for this document";
constexpr char kNeedsBoardName[] = "Asset cleanup requires at least one board name";

// What both entry points need before they look at a single file. The references stay open to
// change, because manifest entries are added to them later.
struct Located {
  asset_access::AssetsLocation location;
  std::string document_folder;
  ProjectReferences references;
};

Result<Located> locate_and_scan(const CleanupRequest& request) {
  auto located = asset_access::resolve_document_assets_dir(request.handle);
  if (auto* error = std::get_if<asset_access::AssetsLocationError>(&located)) {
    // A message held by the error is passed on word for word; any other kind of location error
    // becomes the permission text.
    if (auto* message = std::get_if<std::string>(error)) return Error(*message);
    return Error(kPermissionRequired);
  }
  Located out;
  out.location = std::get<asset_access::AssetsLocation>(located);
  out.document_folder = asset_access::document_asset_folder_name_from_path(out.location.document_path);
  auto refs = scan_project_references(out.location.document_path, request.referenced_paths, request.reference_texts);
  // A failed scan ends the call. Going on with part of the references would make files still in
  // use look unused.
  if (!refs) return refs.error();
  out.references = std::move(refs).value();
  return out;
}

// Text for reports and messages only; file access keeps using the path itself, whose bytes need
// not be valid UTF-8.
std::string shown(const fsys::path& path) { return document_io::lossy_utf8(path.native()); }

void sort_and_total(std::vector<UnusedAsset>& files, std::uint64_t& total) {
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.relative_path < b.relative_path; });
  // Set afresh rather than added to, so the value the caller passes in does not matter.
  total = 0;
  for (const auto& f : files) total += f.size;
}

nlohmann::ordered_json asset_json(const UnusedAsset& a) {
  return {{"relativePath", a.relative_path}, {"absolutePath", a.absolute_path}, {"size", a.size}};
}

// The board folders to walk, once per folder name, with the remote-image copies
// of each counted as used.
std::vector<std::string> board_folders(const std::vector<std::string>& names) {
  std::vector<std::string> folders;
  for (const auto& name : names) {
    auto folder = asset_access::board_asset_folder_name(name);
    // Different board names may lead to the same folder. Without this check its files would be
    // listed and totalled twice in a preview.
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
  }
  return folders;
}

}  // namespace

nlohmann::ordered_json to_json(const UnusedAssetReport& report) {
  auto files = nlohmann::ordered_json::array();
  for (const auto& f : report.files) files.push_back(asset_json(f));
  return {{"assetsDir", report.assets_dir}, {"files", files}, {"totalBytes", report.total_bytes}};
}

nlohmann::ordered_json to_json(const DeletedAssetsReport& report) {
  auto files = nlohmann::ordered_json::array();
  for (const auto& f : report.deleted_files) files.push_back(asset_json(f));
  return {{"deletedFiles", files}, {"totalBytes", report.total_bytes}};
}

Result<UnusedAssetReport> preview_unused(const CleanupRequest& request, Scope scope) {
  auto located = locate_and_scan(request);
  if (!located) return located.error();
  auto& [location, document_folder, refs] = *located;
  std::vector<std::string> names = request.board_names;
  // The active board is taken to be the first name, so callers must put it there: {"A", "B"}
  // leaves only "A" in this scope.
  if (scope == Scope::kActiveBoard && names.size() > 1) names.resize(1);
  if (names.empty()) return Error(kNeedsBoardName);

  auto& fs = files::real_file_system();
  const auto boards = location.assets_dir / document_folder / asset_access::kBoardsFolderName;
  UnusedAssetReport report;
  report.assets_dir = shown(location.assets_dir);
  for (const auto& folder_name : board_folders(names)) {
    const auto board = boards / folder_name;
    auto st = fs.stat(board, files::Follow::kNoLinks);
    if (!st) {
      // A board whose folder does not exist has no files to list and is skipped. Other failures
      // end the preview, since its result would be incomplete.
      if (st.error().code == ENOENT) continue;
      return Error(fmt::format("Failed to inspect asset directory {}: {}", board.string(), st.error().message));
    }
    if (auto contained = asset_access::verify_containment(location.assets_dir, board); !contained)
      return contained.error();
    // Has to run before this board is walked, because the files below are tested against the same
    // set. Entries from boards handled earlier stay in it.
    add_remote_image_copies(refs, board);

    // Folders still to be read. The order in which they are taken does not matter, as the list is
    // sorted at the end.
    std::vector<fsys::path> stack{board};
    while (!stack.empty()) {
      const auto folder = stack.back();
      stack.pop_back();
      auto entries = fs.list_dir(folder);
      if (!entries) return Error(fmt::format("Failed to read asset directory {}: {}", folder.string(), entries.error().message));
      for (const auto& name : *entries) {
        const auto path = folder / name;
        // Links are examined as links, not as their targets: a linked folder is never entered, so
        // the walk cannot circle, and a linked file fails the test for a regular file below.
        auto entry = fs.stat(path, files::Follow::kNoLinks);
        if (!entry) return Error(fmt::format("Failed to inspect asset entry: {}", entry.error().message));
        if (entry->kind == files::FileKind::kDirectory) {
          stack.push_back(path);
          continue;
        }
        if (entry->kind != files::FileKind::kRegular || !is_cleanable_asset(name)) continue;
        // Gives the path below the assets directory, joined with "/" whatever the platform's
        // separator. With assets in /p/assets, the file /p/assets/D/B/x/a.png becomes
        // "D/B/x/a.png", the form that delete_unused takes back.
        const auto relative = path.lexically_relative(location.assets_dir);
        if (relative.empty() || *relative.begin() == "..") return Error("Asset path is outside the assets directory");
        std::string joined;
        for (const auto& part : relative) {
          if (part == "." || part == "..") return Error(asset_access::kMustStayWithinAssetsDir);
          if (!joined.empty()) joined += '/';
          joined += document_io::lossy_utf8(part.native());
        }
        if (is_asset_referenced(refs, joined)) continue;
        report.files.push_back({joined, shown(path), entry->size});
      }
    }
  }
  sort_and_total(report.files, report.total_bytes);
  return report;
}

Result<DeletedAssetsReport> delete_unused(const CleanupRequest& request, const std::vector<std::string>& relative_paths,
                                          const Trash& trash) {
  auto located = locate_and_scan(request);
  if (!located) return located.error();
  auto& [location, document_folder, refs] = *located;
  // Deletion has no scope: a path may lie in the folder of any board named in the request.
  const auto allowed = board_folders(request.board_names);
  if (allowed.empty()) return Error(kNeedsBoardName);
  const auto boards = location.assets_dir / document_folder / asset_access::kBoardsFolderName;
  // Manifests of all named boards are added before the first check, since one board's manifest may
  // name a file that lies in another's folder.
  for (const auto& folder : allowed) add_remote_image_copies(refs, boards / folder);

  auto& fs = files::real_file_system();
  // The report's text and the path to move, kept together so that the second pass does not parse
  // the request again.
  struct Checked {
    std::string relative;
    fsys::path full;
  };
  std::vector<Checked> checked;
  // Everything is checked before anything goes: one file in use again stops all.
  for (const auto& requested : relative_paths) {
    std::string slashed = requested;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    std::vector<std::string> segments;
    bool plain = !slashed.empty() && slashed.front() != '/';
    std::size_t start = 0;
    // Splits at "/" and drops empty and "." segments, so "a//./b" becomes a, b. A ".." anywhere,
    // or a "." at the very start, refuses the path instead of being resolved: "a/../b" and "./a"
    // both fail.
    for (bool first = true; plain; first = false) {
      const auto slash = slashed.find('/', start);
      auto segment = slashed.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      if (segment == ".." || (first && segment == ".")) plain = false;
      else if (!segment.empty() && segment != ".") segments.push_back(std::move(segment));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    if (!plain || segments.empty()) return Error(asset_access::kMustStayWithinAssetsDir);
    // Four segments are the least a board file can have: document folder, boards folder, board
    // folder and file name. Deeper subfolders are accepted.
    if (segments.size() < 4 || segments[0] != document_folder || segments[1] != asset_access::kBoardsFolderName)
      return Error("Asset path must stay within the active document board assets");
    if (std::find(allowed.begin(), allowed.end(), segments[2]) == allowed.end())
      return Error("Asset path does not belong to a board in the active document");
    std::string normal;
    fsys::path full = location.assets_dir;
    // Text and path are both rebuilt from the checked segments, so the reference test and the move
    // concern the same file.
    for (const auto& s : segments) {
      if (!normal.empty()) normal += '/';
      normal += s;
      full /= s;
    }
    if (!is_cleanable_asset(normal)) return Error("Only image, PDF and audio assets can be cleaned");
    auto st = fs.stat(full, files::Follow::kNoLinks);
    if (!st) return Error(fmt::format("Failed to inspect asset {}: {}", full.string(), st.error().message));
    if (st->kind != files::FileKind::kRegular) return Error(fmt::format("Asset is not a regular file: {}", full.string()));
    // The stat above leaves only the last component unfollowed; folders earlier in the path may
    // still be links, hence a separate containment check.
    if (auto contained = asset_access::verify_containment(location.assets_dir, full); !contained) return contained.error();
    if (is_asset_referenced(refs, normal))
      return Error(fmt::format("asset-referenced: {} is referenced by the project", normal));
    checked.push_back({normal, full});
  }

  DeletedAssetsReport report;
  for (const auto& item : checked) {
    // The size has to be read before the move, after which nothing is left at this path. If it
    // cannot be read, the file is reported with 0 bytes.
    auto st = fs.stat(item.full, files::Follow::kLinks);
    const std::uint64_t size = st ? st->size : 0;
    // A default-constructed Trash is an empty std::function and tests false, which selects the
    // desktop's trash.
    auto moved = trash ? trash(item.full) : files::move_to_trash(item.full);
    if (!moved) return Error(fmt::format("Failed to delete asset {}: {}", item.full.string(), moved.error().message));
    report.deleted_files.push_back({item.relative, shown(item.full), size});
  }
  sort_and_total(report.deleted_files, report.total_bytes);
  return report;
}

}  // namespace tessmarch::asset_cleanup

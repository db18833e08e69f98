/*
 * Writes bytes under the assets folder in two stages of checking: the name is judged as text
 * first, then the joined path against the disk. Folders on the way to the target are made only
 * after both pass, and write_contained_file checks containment again once they exist. A failure at
 * a later step leaves the folders made so far.
 */
#include "asset_access/asset_writes.hpp"

#include <fmt/format.h>

#include "asset_access/containment.hpp"
#include "asset_access/folder_names.hpp"

namespace tessmarch::asset_access {

namespace fsys = std::filesystem;

Result<fsys::path> plain_relative_path(std::string_view filename) {
  fsys::path relative;
  bool first = true;
  std::size_t start = 0;
  for (;;) {
    const auto slash = filename.find('/', start);
    // "a//b/./c" yields the parts "a", "", "b", "." and "c", and becomes a/b/c.
    const auto part = filename.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // A leading "" is a root, a leading "." a way to hide "./" before a name.
    if (first && (part.empty() || part == ".")) {
      // An empty name is let through here so that it ends in the "cannot be empty" error below.
      if (!(filename.empty() && part.empty())) return Error(kMustStayWithinAssetsDir);
    } else if (part == "..") {
      return Error(kMustStayWithinAssetsDir);
    } else if (!part.empty() && part != ".") {
      relative /= fsys::path(std::string(part));
    }
    first = false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (relative.empty()) return Error(kAssetPathCannotBeEmpty);
  return relative;
}

Result<WrittenAsset> write_asset_file(const AssetsLocation& location, std::string_view filename,
                                      std::span<const std::uint8_t> data, files::FileSystem& fs) {
  // verify_containment resolves the root on disk, so the folder has to exist before that check.
  if (auto made = files::make_dirs(fs, location.assets_dir); !made) return files::to_error(made.error());
  auto relative = plain_relative_path(filename);
  if (!relative) return relative.error();
  const auto target = location.assets_dir / *relative;
  if (auto contained = verify_containment(location.assets_dir, target); !contained) return contained.error();

  const auto document_folder = location.assets_dir / document_asset_folder_name_from_path(location.document_path);
  // Looked up before make_dirs, which may create this very folder.
  const bool had_document_folder = fs.stat(document_folder, files::Follow::kLinks).has_value();
  if (auto made = files::make_dirs(fs, target.parent_path()); !made) return files::to_error(made.error());
  if (auto written = write_contained_file(location.assets_dir, target, data, fs); !written)
    return Error(fmt::format(kFailedToWriteAsset, target.string(), written.error().message));
  // For notes.md, writing "doc-notes/a.png" can set this, while "other/a.png" leaves it false.
  const bool created = !had_document_folder && fs.stat(document_folder, files::Follow::kLinks).has_value();
  return WrittenAsset{target, created};
}

}  // namespace tessmarch::asset_access

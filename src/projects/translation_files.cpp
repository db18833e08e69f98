/*
 * Finds a document's translation files by listing its folder and keeping the regular files whose
 * parsed stem equals the document's own.
 */
#include "projects/translation_files.hpp"

#include <algorithm>

#include "platform/text/utf8.hpp"
#include "projects/project_common.hpp"
#include "projects/project_rename.hpp"

namespace tessmarch::projects {

Result<std::vector<std::string>> list_translation_files(files::FileSystem& fs, const std::filesystem::path& document) {
  auto split = split_project_file_name(document);
  if (!split) return split.error();
  const auto folder = document.parent_path();
  auto names = fs.list_dir(folder);
  if (!names) return Error(io_error_text(names.error()));
  std::vector<std::string> out;
  for (const auto& name : *names) {
    if (!text::is_valid_utf8(name) || name.find('/') != std::string::npos) continue;
    auto stem = parse_translation_file_name(name);
    // The comparison is exact: `Plan_en_v1.json` does not belong to the stem `plan`.
    if (!stem || *stem != split->stem) continue;
    auto st = fs.stat(folder / name, files::Follow::kNoLinks);
    // An entry that cannot be looked up, such as one deleted since the listing, is skipped without
    // failing the call.
    if (!st || st->kind != files::FileKind::kRegular) continue;
    out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace tessmarch::projects

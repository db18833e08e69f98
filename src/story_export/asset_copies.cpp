/*
 * Works through an exporter's list of media, checking where each source lies before handing it to
 * copy_into_export. A refused destination stops the run, while a refused or failed source is only
 * reported and collected.
 */
#include "story_export/asset_copies.hpp"

#include <cstdio>
#include <set>

#include <fmt/format.h>

#include "asset_access/containment.hpp"
#include "platform/logging/logging.hpp"
#include "story_export/contained_files.hpp"
#include "story_export/export_paths.hpp"

namespace tessmarch::story_export {

namespace {

// The containment the asset protocol applies: no "." or "..", links resolved. The
// assets folder is a root of its own, so one kept elsewhere through a link still counts.
bool lies_with_document(const std::filesystem::path& document_folder, const std::filesystem::path& source) {
  // A relative path would depend on the process's working directory, so it is refused outright.
  if (!source.is_absolute()) return false;
  return asset_access::verify_containment(document_folder, source).has_value() ||
         asset_access::verify_containment(document_folder / "assets", source).has_value();
}

}  // namespace

Result<std::vector<std::string>> copy_assets(const std::filesystem::path& folder,
                                             const std::filesystem::path& document_folder,
                                             const std::vector<AssetCopySpec>& copies,
                                             const std::vector<std::string>& skip) {
  const std::set<std::string, std::less<>> skipped(skip.begin(), skip.end());
  std::vector<std::string> failed;
  for (const auto& copy : copies) {
    if (skipped.contains(copy.dest_rel)) continue;
    // Resolved before the source is looked at, so a bad destination ends the run even when its
    // source would have failed too.
    auto target = export_path(folder, copy.dest_rel);
    if (!target) return target.error();
    // Starts as the refusal and is replaced only when the source passes the check, so both kinds
    // of failure share the reporting below.
    Result<CopyOutcome> copied = Error(kSourceOutsideDocument);
    if (lies_with_document(document_folder, copy.source)) copied = copy_into_export(folder, copy.dest_rel, copy.source);
    // Any outcome counts as success, including kSameFile, where nothing was written.
    if (copied) continue;
    const auto line = fmt::format(kAssetCopyFailed, copy.source, target->string(), copied.error().message);
    fmt::print(stderr, "{}\n", line);
    logging::logger("tessmarch::story_export")->warn("{}", line);
    failed.push_back(copy.dest_rel);
  }
  return failed;
}

}  // namespace tessmarch::story_export

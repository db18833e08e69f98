/*
 * Saves text as a new file next to a document and answers with a snapshot of that file. A free
 * name is looked for first, and the write then insists on creating the file, so the search may be
 * out of date without harm to an existing file. After the write, access is granted, the content is
 * read back and its revision computed, in that order.
 */
#include "document_io/copies.hpp"

#include <fmt/format.h>

#include "document_io/file_content.hpp"
#include "document_io/path_names.hpp"
#include "document_io/scopes.hpp"

namespace tessmarch::document_io {

namespace fsys = std::filesystem;

namespace {

constexpr int kMaxNumberedCopies = 999;

// Dropping other characters also drops path separators, so the result stays within one file name:
// "2024-05-01T12:30:00" becomes "2024-05-01T123000".
std::string timestamp_part(std::string_view timestamp, const UnixClock& clock) {
  std::string out;
  for (char c : timestamp) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (keep) out.push_back(c);
  }
  if (!out.empty()) return out;
  auto t = civil_from_unix_seconds(clock());
  return fmt::format("{:04}-{:02}-{:02}_{:02}-{:02}-{:02}", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

}  // namespace

Result<fsys::path> build_read_only_copy_path(const fsys::path& source, std::string_view timestamp,
                                             files::FileSystem& fs, const UnixClock& clock) {
  auto folder = lexical_parent(source);
  if (!folder) return Error(kCannotDetermineParentDirectory);
  auto stem = file_stem_of(source);
  if (!stem || !is_valid_utf8(*stem)) return Error(kCannotDetermineFileStem);
  auto ext = file_extension_of(source);
  std::string extension = ext && !ext->empty() && is_valid_utf8(*ext) ? *ext : "md";
  const auto base = fmt::format("{}.readonly-copy.{}", *stem, timestamp_part(timestamp, clock));

  // The first try carries no number. For "plan.txt" and the timestamp "t1" the names are
  // "plan.readonly-copy.t1.txt", then "plan.readonly-copy.t1-1.txt", and so on up to "-999".
  for (int n = 0; n <= kMaxNumberedCopies; ++n) {
    auto name = n == 0 ? fmt::format("{}.{}", base, extension) : fmt::format("{}-{}.{}", base, n, extension);
    auto candidate = *folder / name;
    // A dangling link counts as taken: the copy is never written through one.
    if (candidate == source || files::exists_no_follow(fs, candidate)) continue;
    return candidate;
  }
  return Error(kNoFreeReadOnlyCopyName);
}

Result<FileSnapshot> save_read_only_copy(const shell::AppHandle& app, const DocumentHandle& handle,
                                         std::string_view content, std::string_view timestamp,
                                         files::FileSystem& fs, const UnixClock& clock) {
  auto source = resolve_handle(handle);
  auto copy = build_read_only_copy_path(source, timestamp, fs, clock);
  if (!copy) return copy.error();
  // Create-new: a name taken since the test above fails here instead of being
  // overwritten.
  if (auto written = write_new_file_content(*copy, content, fs); !written)
    return Error(fmt::format(kWriteNewFileContentFailed, copy->string(), written.error().message));
  // Granted only once the write has succeeded, so a file that someone else put under this name
  // gains no access here. A failure further down leaves both the copy and its grant in place.
  allow_path_in_scopes(app, *copy);
  auto text = read_file_content(*copy, fs);
  if (!text) return Error(fmt::format(kReadFileContentFailed, copy->string(), text.error().message));
  // Computed from the text just read back, so the snapshot's content and revision describe the
  // same read.
  auto revision = compute_revision(*copy, *text, fs);
  if (!revision) return Error(fmt::format(kComputeRevisionFailed, copy->string(), revision.error().message));
  return FileSnapshot{DocumentHandle::from_path(lossy_utf8(copy->native())), std::move(*text), std::move(*revision)};
}

}  // namespace tessmarch::document_io

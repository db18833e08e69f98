/*
 * Copies a Markdown document under the first free numbered name, along with its side file and
 * asset folder, and hands the result back as a snapshot. The source is checked and its side file
 * read before anything is created. Each attempt then claims the document name with an exclusive
 * create, fills in the companions, and writes the document's content last. A failed attempt
 * removes what it made and either moves on to the next number or ends with an error. Access scopes
 * are widened only after the duplicate is complete.
 */
#include "document_io/duplicates.hpp"

#include <cerrno>
#include <optional>

#include <fmt/format.h>

#include "asset_access/document_assets_scope.hpp"
#include "asset_access/folder_names.hpp"
#include "document_io/file_content.hpp"
#include "document_io/path_names.hpp"
#include "document_io/scopes.hpp"
#include "story_map_store/local_files.hpp"
#include "story_map_store/sidecar_path.hpp"

namespace tessmarch::document_io {

namespace fsys = std::filesystem;
using files::FileSystem;
using files::IoError;
using files::IoResult;

namespace {

constexpr int kMaxCopyNumber = 10'000;
constexpr std::size_t kCopyChunk = 8 * 1024;

files::OpenMode create_new_for_writing() {
  files::OpenMode mode;
  mode.access = files::OpenMode::kWrite;
  mode.create = true;
  // With create, this makes an existing name fail with EEXIST instead of being opened, so a file
  // made by someone else is neither overwritten nor taken for ours.
  mode.exclusive = true;
  return mode;
}

// Writes, flushes and closes an open new file.
IoResult<void> finish_file(FileSystem& fs, files::FdGuard& file, std::string_view bytes) {
  if (auto written = files::write_all(fs, file.get(), bytes); !written) return written;
  if (auto synced = fs.sync(file.get()); !synced) return synced;
  return file.close();
}

// Copies in chunks, so memory use does not grow with the file. An error midway leaves a partial
// target, which the caller's rollback removes with the whole asset folder.
IoResult<void> copy_file(FileSystem& fs, const fsys::path& from, const fsys::path& to) {
  auto in = fs.open(from, files::OpenMode{});
  if (!in) return in.error();
  files::FdGuard source(fs, *in);
  auto out = fs.open(to, create_new_for_writing());
  if (!out) return out.error();
  files::FdGuard target(fs, *out);
  char buffer[kCopyChunk];
  for (;;) {
    auto n = fs.read(source.get(), buffer);
    if (!n) return n.error();
    // A read of zero bytes is the end of the file; an empty source therefore still yields an
    // empty, flushed target.
    if (*n == 0) break;
    if (auto written = files::write_all(fs, target.get(), std::span<const char>(buffer, *n)); !written)
      return written;
  }
  if (auto synced = fs.sync(target.get()); !synced) return synced;
  // Closed explicitly so that an error reported only at close still fails the copy.
  if (auto closed = target.close(); !closed) return closed;
  return source.close();
}

// Setting bit 0x20 folds ASCII upper case to lower: `M` is 0x4D and becomes 0x6D, `m`. So `md`,
// `MD` and `Md` all match, while `markdown` fails on its length.
bool is_md_extension(const std::optional<std::string>& ext) {
  return ext && ext->size() == 2 && ((*ext)[0] | 0x20) == 'm' && ((*ext)[1] | 0x20) == 'd';
}

struct Candidate {
  fsys::path document;
  fsys::path sidecar;
  fsys::path assets;
};

// For `notes.md`, n = 1 gives `notes copy.md` and n = 2 gives `notes copy 2.md`. The side file and
// asset folder names are derived from the copy's path, so they belong to the copy and not to the
// source.
Candidate candidate_for(const fsys::path& folder, const std::string& stem, const std::string& ext, int n) {
  auto suffix = n == 1 ? std::string(" copy") : fmt::format(" copy {}", n);
  Candidate c;
  c.document = folder / fmt::format("{}{}.{}", stem, suffix, ext);
  c.sidecar = story_map_store::story_map_sidecar_path(c.document);
  c.assets = folder / asset_access::kAssetsFolderName / asset_access::document_asset_folder_name_from_path(c.document);
  return c;
}

// Fills an already created candidate document; on failure the caller rolls back
// what `made_*` says this attempt created.
IoResult<void> fill_candidate(FileSystem& fs, const Candidate& c, files::FdGuard& document,
                              const std::optional<fsys::path>& source_assets,
                              const std::optional<std::string>& sidecar_text, bool& made_assets,
                              bool& made_sidecar, std::string_view content) {
  if (source_assets) {
    if (auto made = fs.make_dir(c.assets); !made) return made;
    // Set as soon as the folder exists and before copying, so a partial copy is rolled back, while
    // a folder that someone else made first is left alone.
    made_assets = true;
    if (auto copied = copy_asset_folder(fs, *source_assets, c.assets); !copied) return copied;
  }
  if (sidecar_text) {
    auto fd = fs.open(c.sidecar, create_new_for_writing());
    if (!fd) return fd.error();
    // Set only after the exclusive create succeeds, for the same reason as the folder flag.
    made_sidecar = true;
    files::FdGuard sidecar(fs, *fd);
    if (auto done = finish_file(fs, sidecar, *sidecar_text); !done) return done;
  }
  // The document was created empty to hold its name and gets its content last, once its companions
  // are complete.
  if (auto done = finish_file(fs, document, content); !done) return done;
  return fs.sync_dir(c.document.parent_path());
}

}  // namespace

IoResult<void> copy_asset_folder(FileSystem& fs, const fsys::path& source, const fsys::path& destination) {
  // Links are not followed, so a link standing in for the asset folder is refused instead of
  // copied through.
  auto st = fs.stat(source, files::Follow::kNoLinks);
  if (!st) return st.error();
  if (st->kind != files::FileKind::kDirectory) return IoError{0, kAssetFolderMustBeDirectory};
  auto names = fs.list_dir(source);
  if (!names) return names.error();
  for (const auto& name : *names) {
    auto from = source / name;
    auto to = destination / name;
    auto entry = fs.stat(from, files::Follow::kNoLinks);
    if (!entry) return entry.error();
    if (entry->kind == files::FileKind::kDirectory) {
      // The subfolder must exist before the recursive call, which expects its destination to be
      // there.
      if (auto made = fs.make_dir(to); !made) return made;
      if (auto copied = copy_asset_folder(fs, from, to); !copied) return copied;
    } else if (entry->kind == files::FileKind::kRegular) {
      if (auto copied = copy_file(fs, from, to); !copied) return copied;
    } else {
      // A link could carry files from anywhere into the copy.
      return IoError{0, fmt::format(kCannotDuplicateNonFileAsset, from.string())};
    }
  }
  return {};
}

namespace document_duplicate {

Result<fsys::path> duplicate(const fsys::path& source, std::string_view content, FileSystem& fs) {
  auto st = fs.stat(source, files::Follow::kLinks);
  if (!st || st->kind != files::FileKind::kRegular) return Error(kSourceNoLongerAvailable);
  auto ext = file_extension_of(source);
  if (!is_md_extension(ext)) return Error(kOnlyMarkdownDuplicates);
  auto folder = lexical_parent(source);
  if (!folder) return Error(kCannotDetermineSourceFolder);
  auto stem = file_stem_of(source);
  // The stem becomes part of the formatted names and messages, so one that is not valid UTF-8 is
  // refused before anything is created.
  if (!stem || !is_valid_utf8(*stem)) return Error(kCannotDetermineFilename);

  // Two layers: an error ends the duplication, while a successful read may still hold no text, and
  // then no side file is created for the copy.
  auto sidecar_text = story_map_store::LocalFiles(fs).read(story_map_store::story_map_sidecar_path(source));
  if (!sidecar_text) return sidecar_text.error();

  std::optional<fsys::path> source_assets =
      *folder / asset_access::kAssetsFolderName / asset_access::document_asset_folder_name_from_path(source);
  if (auto assets = fs.stat(*source_assets, files::Follow::kLinks); !assets) {
    // Only a missing folder means the document has no assets. Any other error stops here, so that
    // a copy is not made without assets that may exist.
    if (assets.error().code != ENOENT) return files::to_error(assets.error());
    source_assets.reset();
  }

  for (int n = 1; n <= kMaxCopyNumber; ++n) {
    auto c = candidate_for(*folder, *stem, *ext, n);
    // A number is free only if all three names are. A leftover `notes copy` asset folder alone
    // moves the search on to `notes copy 2`.
    if (files::exists_no_follow(fs, c.sidecar) || files::exists_no_follow(fs, c.assets)) continue;
    auto fd = fs.open(c.document, create_new_for_writing());
    if (!fd) {
      // Some failures carry another code although the name is taken, so its presence is checked
      // too. Otherwise the error concerns the folder, and further numbers would not help.
      if (fd.error().code == EEXIST || files::exists_no_follow(fs, c.document)) continue;
      return Error(fmt::format(kCannotCreateCopyIn, folder->string(), fd.error().message));
    }
    files::FdGuard document(fs, *fd);
    bool made_assets = false;
    bool made_sidecar = false;
    auto filled = fill_candidate(fs, c, document, source_assets, *sidecar_text, made_assets, made_sidecar, content);
    // The document's guard has already been closed by the fill, so the path names a finished file.
    if (filled) return c.document;

    (void)document.close();
    (void)fs.remove(c.document);
    // The flags limit the removal to what this attempt created. The document needs none, since
    // reaching this point means its exclusive create succeeded.
    if (made_sidecar) (void)fs.remove(c.sidecar);
    if (made_assets) (void)files::remove_tree(fs, c.assets);
    // Someone else took one of the names meanwhile: try the next number.
    if (filled.error().code == EEXIST) continue;
    return Error(fmt::format(kCouldNotFinishDuplicating, source.string(), filled.error().message));
  }
  // Reached when all 10,000 numbers were passed over as taken.
  return Error(kNoFreeCopyName);
}

}  // namespace document_duplicate

Result<FileSnapshot> duplicate_file_next_to_source(const shell::AppHandle& app, const DocumentHandle& handle,
                                                   std::string_view content, FileSystem& fs) {
  if (!handle.is_path()) return Error(kDuplicationNeedsPath);
  // The path text as given: a file URL is not decoded here.
  auto made = document_duplicate::duplicate(fsys::path(handle.path), content, fs);
  if (!made) return made.error();
  allow_path_in_scopes(app, *made);
  if (auto assets = asset_access::allow_document_assets_in_scopes(app, *made); !assets) return assets.error();
  auto revision = compute_revision(*made, content, fs);
  if (!revision) return revision.error();
  // A path that is not valid UTF-8 gets replacement characters here, because the handle is sent as
  // JSON text.
  return FileSnapshot{DocumentHandle::from_path(lossy_utf8(made->native())), std::string(content),
                      std::move(*revision)};
}

}  // namespace tessmarch::document_io

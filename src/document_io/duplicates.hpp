// Duplicating a Markdown document beside itself as `<stem> copy.<ext>` (then
// `<stem> copy 2.<ext>` ...) together with its story-map side file and asset
// folder: the duplicate exists completely or not at all.
#pragma once

#include <filesystem>
#include <string_view>

#include "document_io/document_handle.hpp"
#include "document_io/file_revision.hpp"
#include "platform/files/file_system.hpp"
#include "platform/result.hpp"
#include "platform/shell/app_handle.hpp"

namespace tessmarch::document_io {

inline constexpr char kDuplicationNeedsPath[] = "Document duplication requires a desktop file path";
inline constexpr char kSourceNoLongerAvailable[] = "The source Markdown file is no longer available";
inline constexpr char kOnlyMarkdownDuplicates[] = "Only Markdown documents can be duplicated";
inline constexpr char kCannotDetermineSourceFolder[] = "Cannot determine the source folder";
inline constexpr char kCannotDetermineFilename[] = "Cannot determine the filename";
inline constexpr char kCannotCreateCopyIn[] = "Cannot create a copy in {}: {}";
inline constexpr char kCouldNotFinishDuplicating[] = "Could not finish duplicating {}: {}";
inline constexpr char kNoFreeCopyName[] = "Could not find an available copy filename";
inline constexpr char kAssetFolderMustBeDirectory[] = "The source asset folder must be a directory, not a symlink";
inline constexpr char kCannotDuplicateNonFileAsset[] = "Cannot duplicate non-file asset {}";

namespace document_duplicate {

// Makes the duplicate holding `content` (not the source's bytes) and answers its
// path. On failure everything this call created is removed again; the source, its
// side file and its asset folder are only read.
Result<std::filesystem::path> duplicate(const std::filesystem::path& source, std::string_view content,
                                        files::FileSystem& fs = files::real_file_system());

}  // namespace document_duplicate

// Copies the tree of `source` into the existing folder `destination`: folders and
// regular files only (each file flushed to the device), anything else refused with
// kCannotDuplicateNonFileAsset. Stops at the first error and leaves what it copied
// for the caller to remove.
files::IoResult<void> copy_asset_folder(files::FileSystem& fs, const std::filesystem::path& source,
                                        const std::filesystem::path& destination);

// The blocking job of `duplicate_file_next_to_source`.
Result<FileSnapshot> duplicate_file_next_to_source(const shell::AppHandle& app, const DocumentHandle& handle,
                                                   std::string_view content,
                                                   files::FileSystem& fs = files::real_file_system());

}  // namespace tessmarch::document_io

// The manifest of a board's cached web images: `manifest.json` in its
// `remote-images` folder, mapping each source URL to its copy.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_system.hpp"
#include "platform/result.hpp"

namespace tessmarch::remote_images {

inline constexpr char kRemoteImagesFolderName[] = "remote-images";
inline constexpr char kManifestFileName[] = "manifest.json";
inline constexpr char kFailedToSerializeManifest[] = "Failed to serialize remote image cache manifest: {}";
inline constexpr char kFailedToWriteManifest[] = "Failed to write remote image cache manifest: {}";

struct ManifestEntry {
  std::string source_url;
  std::string asset_path;  // relative to the assets folder, "/"-separated
  std::string filename;
  std::string content_type;
  std::uint64_t fetched_at_ms = 0;
};
using Manifest = std::map<std::string, ManifestEntry>;

// Never fails: a missing, unreadable or malformed manifest is empty, and so is
// one whose entries lack any of the five fields.
Manifest read_remote_image_manifest(const std::filesystem::path& manifest_path);

// The whole map, pretty-printed with two spaces and no final newline, written
// under `assets_dir` through a temporary sibling, so a reader never sees half a file.
Result<void> write_remote_image_manifest(const std::filesystem::path& assets_dir,
                                         const std::filesystem::path& manifest_path, const Manifest& manifest,
                                         files::FileSystem& fs = files::real_file_system());

// The extension of the URL's last path segment when it names an image type
// (png, jpg, jpeg, gif, webp, svg, bmp, tif, tiff, ico, avif), lower-cased.
std::optional<std::string> remote_image_extension_from_url(std::string_view url);
// The extension for a normalised media type ("image/jpeg" gives "jpg").
std::optional<std::string> remote_image_extension_from_content_type(std::string_view content_type);
// The media type of a Content-Type value: printable ASCII and tabs only, cut at
// ";", trimmed, lower-cased; "" for anything else.
std::string normalize_content_type(std::string_view header_value);
// "remote-" and the first 16 hex digits of the URL's SHA-256.
std::string cached_file_stem(std::string_view url);

}  // namespace tessmarch::remote_images

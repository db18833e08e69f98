/*
 * Answers a board's copy of a web image, from disk when the manifest names one that still exists,
 * otherwise by downloading it. The validated URL serves as the manifest key, the request address
 * and the source of the file name. The manifest is first read without the folder lock, and the
 * download holds a slot from a process-wide semaphore but no folder lock. The copy is written
 * before the manifest entry that names it, so a failed download or write leaves no entry for a
 * file that was never stored.
 */
#include "remote_images/remote_image_cache.hpp"

#include <map>
#include <memory>
#include <mutex>

#include <fmt/format.h>

#include "asset_access/assets_location.hpp"
#include "asset_access/containment.hpp"
#include "asset_access/folder_names.hpp"
#include "document_io/file_content.hpp"
#include "platform/desktop_links.hpp"
#include "platform/runtime/fair_semaphore.hpp"
#include "platform/runtime/oneshot.hpp"
#include "remote_images/remote_download.hpp"

namespace tessmarch::remote_images {

namespace fsys = std::filesystem;

namespace {

constexpr char kPermissionRequired[] = "permission-required: folder access has not been granted for this document";
constexpr char kFailedToWriteCopy[] = "Failed to write cached remote image: {}";

// One lock per cache folder, kept for the process: a manifest is read, changed
// and written by one call at a time.
std::shared_ptr<std::mutex> folder_lock(const fsys::path& folder) {
  // `guard` protects only the map; the caller locks the returned mutex itself, after `guard` is
  // released. The key is the path as written, so callers must build it the same way to share a
  // lock.
  static std::mutex guard;
  static std::map<fsys::path, std::shared_ptr<std::mutex>> locks;
  std::lock_guard lock(guard);
  auto& slot = locks[folder];
  if (!slot) slot = std::make_shared<std::mutex>();
  return slot;
}

// The function-local static makes one semaphore for the process, built on first use, so the limit
// holds over all boards together.
runtime::FairSemaphore& download_slots() {
  static runtime::FairSemaphore slots(kMaxConcurrentDownloads);
  return slots;
}

std::uint64_t now_ms() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  // A system clock set before 1970 gives a negative count, which would wrap to a huge number in
  // the unsigned type; it becomes 0 instead.
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

// A link whose target is gone counts as missing. The error-code overload answers false when the
// path cannot be examined, so such a copy is downloaded again instead of raising an exception.
bool exists_following_links(const fsys::path& path) {
  std::error_code ec;
  return fsys::exists(path, ec);
}

}  // namespace

nlohmann::ordered_json to_json(const CachedRemoteImage& image) {
  // ordered_json keeps the keys in the order written here. The assets folder is left out; callers
  // take it from the struct.
  return nlohmann::ordered_json{{"sourceUrl", image.entry.source_url},
                                {"assetPath", image.entry.asset_path},
                                {"absolutePath", document_io::lossy_utf8(image.absolute_path.native())},
                                {"contentType", image.entry.content_type},
                                {"fetchedAtMs", image.entry.fetched_at_ms},
                                {"fromCache", image.from_cache}};
}

Result<CachedRemoteImage> cache_remote_markdown_image(http::StreamLoop& loop, const document_io::DocumentHandle& handle,
                                                      std::string_view board_name, std::string_view raw_url,
                                                      const CacheLimits& limits) {
  auto valid = platform::validate_external_url(raw_url);
  if (!valid) return valid.error();
  const std::string url = std::move(valid).value();

  auto located = asset_access::resolve_document_assets_dir(handle);
  // An error that carries text is passed on as it is; the remaining case becomes the permission
  // message.
  if (auto* error = std::get_if<asset_access::AssetsLocationError>(&located)) {
    if (auto* message = std::get_if<std::string>(error)) return Error(*message);
    return Error(kPermissionRequired);
  }
  const auto& location = std::get<asset_access::AssetsLocation>(located);
  const auto document_folder = asset_access::document_asset_folder_name_from_path(location.document_path);
  const auto board_folder = asset_access::board_asset_folder_name(board_name);
  // The same folder twice: this "/"-joined form goes into the manifest, `cache_folder` is used on
  // disk. Both must name the same parts, because a later hit joins the stored path to the assets
  // folder again.
  const auto relative_folder = std::string(document_folder) + "/" + asset_access::kBoardsFolderName + "/" +
                               board_folder + "/" + kRemoteImagesFolderName;
  const auto cache_folder = location.assets_dir / document_folder / asset_access::kBoardsFolderName / board_folder /
                            kRemoteImagesFolderName;

  auto& fs = files::real_file_system();
  if (auto made = files::make_dirs(fs, location.assets_dir); !made) return files::to_error(made.error());
  // A board folder linked to elsewhere must not receive the copies.
  if (auto contained = asset_access::verify_containment(location.assets_dir, cache_folder); !contained)
    return contained.error();
  if (auto made = files::make_dirs(fs, cache_folder); !made) return files::to_error(made.error());
  const auto manifest_path = cache_folder / kManifestFileName;

  {
    // An entry that another call adds after this read is missed, which costs a second download of
    // the same image.
    auto manifest = read_remote_image_manifest(manifest_path);
    if (auto it = manifest.find(url); it != manifest.end()) {
      const auto copy = location.assets_dir / fsys::path(it->second.asset_path);
      // The stored path comes from a file on disk, so it is checked before use: "a/../b.png" fails
      // at its second part and "/b.png" at its root. An entry that fails is not an error; the
      // image is downloaded and the entry replaced.
      bool plain = true;
      for (const auto& part : fsys::path(it->second.asset_path))
        if (part == ".." || part == "." || part.has_root_directory()) plain = false;
      if (plain && !fsys::path(it->second.asset_path).is_absolute() &&
          asset_access::verify_containment(location.assets_dir, copy) && exists_following_links(copy))
        return CachedRemoteImage{it->second, copy, true, location.assets_dir};
    }
  }

  // Declared outside the block so that the permit's scope ends before any file is written. With
  // the default limit of 20 seconds, a call waits up to 160 seconds for a slot.
  Download download;
  {
    // Waiting for a slot is bounded too: four stalled servers hold theirs for at
    // most their own time-out each.
    auto permit = download_slots().acquire_for(limits.total_timeout * 8);
    if (!permit) return Error(fmt::format(kFailedToDownload, "too many downloads are waiting"));
    download = fetch_remote_image(loop, url, limits.total_timeout, limits.max_bytes);
  }
  if (!download.error.empty()) return Error(download.error);

  // The content type decides first, then the URL; when neither gives an extension the file ends in
  // ".img".
  std::string extension = remote_image_extension_from_content_type(download.content_type)
                              .value_or(remote_image_extension_from_url(url).value_or("img"));
  const auto filename = cached_file_stem(url) + "." + extension;
  const auto copy = cache_folder / filename;
  std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(download.body.data()),
                                      download.body.size());
  // Through a temporary sibling: a cut-short copy is never left to be reused.
  if (auto written = asset_access::write_contained_file(location.assets_dir, copy, bytes, fs); !written)
    return Error(fmt::format(kFailedToWriteCopy, written.error().message));

  ManifestEntry entry{url, relative_folder + "/" + filename, filename, download.content_type, now_ms()};
  {
    // Taken only for the read, change and write of the manifest, so a slow server never holds up
    // other images of the board. `lock` must outlive `held`, which refers to its mutex.
    auto lock = folder_lock(cache_folder);
    std::lock_guard held(*lock);
    // Read again: another call may have added its entry since the first read.
    auto manifest = read_remote_image_manifest(manifest_path);
    // Two calls that both downloaded this URL leave one entry, that of the later writer.
    manifest[url] = entry;
    if (auto written = write_remote_image_manifest(location.assets_dir, manifest_path, manifest, fs); !written)
      return written.error();
  }
  return CachedRemoteImage{entry, copy, false, location.assets_dir};
}

}  // namespace tessmarch::remote_images

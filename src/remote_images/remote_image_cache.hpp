// Copies of the web images that cards show, kept in the board's `remote-images`
// folder and reused for as long as the copy exists.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

#include "document_io/document_handle.hpp"
#include "platform/http/stream_loop.hpp"
#include "platform/result.hpp"
#include "remote_images/manifest.hpp"

namespace tessmarch::remote_images {

inline constexpr char kUserAgent[] = "VantreQuill-Tessmarch remote image cache";
inline constexpr std::uint64_t kMaxImageBytes = 26'214'400;
inline constexpr int kMaxRedirects = 5;
inline constexpr std::chrono::seconds kTotalTimeout{20};
// Downloads at once, over all boards; more wait their turn.
inline constexpr std::size_t kMaxConcurrentDownloads = 4;

struct CachedRemoteImage {
  ManifestEntry entry;
  std::filesystem::path absolute_path;
  bool from_cache = false;
  std::filesystem::path assets_dir;  // the folder to grant with the copy
};
// sourceUrl, assetPath, absolutePath, contentType, fetchedAtMs, fromCache.
nlohmann::ordered_json to_json(const CachedRemoteImage& image);

struct CacheLimits {
  std::chrono::milliseconds total_timeout = kTotalTimeout;
  std::uint64_t max_bytes = kMaxImageBytes;
};

// Answers the copy of `url` for the board, downloading it first when the manifest
// names none or its file is gone. Blocks the calling task; the caller grants the
// copy in the access scopes. Calls for one board may run at once: each manifest
// update re-reads the manifest under that folder's lock, so no entry is lost.
Result<CachedRemoteImage> cache_remote_markdown_image(http::StreamLoop& loop, const document_io::DocumentHandle& handle,
                                                      std::string_view board_name, std::string_view url,
                                                      const CacheLimits& limits = {});

}  // namespace tessmarch::remote_images

// One web image fetched whole into memory over the shared HTTP thread, following
// at most five redirects between http and https addresses.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/http/stream_loop.hpp"

namespace tessmarch::remote_images {

inline constexpr char kFailedToDownload[] = "Failed to download remote image: {}";
inline constexpr char kRequestFailedWithStatus[] = "Remote image request failed with status {}";
inline constexpr char kTooLarge[] = "Remote image is too large to cache";
inline constexpr char kNotAnImage[] = "Remote URL did not return an image";
inline constexpr char kFailedToReadBytes[] = "Failed to read remote image bytes: {}";

struct Download {
  std::string error;         // the whole failure text; empty on success
  std::string content_type;  // normalised
  std::string body;
};

// The checks run in this order: the status, an announced length over
// `max_bytes`, the content type, then the body's length as it streams. The time
// limit covers every hop from the first request to the last body byte.
Download fetch_remote_image(http::StreamLoop& loop, const std::string& url, std::chrono::milliseconds total_timeout,
                            std::uint64_t max_bytes);

// "404 Not Found" for the known codes, else the number.
std::string status_text(long status);

}  // namespace tessmarch::remote_images

// Clipboard images as the JPEG bytes a card's media file is written from.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/result.hpp"

namespace tessmarch::clipboard_images {

inline constexpr char kFailedToDecode[] = "Failed to decode clipboard image bytes: {}";
inline constexpr char kFailedToEncode[] = "Failed to encode clipboard image as JPEG: {}";
// Larger images are refused from their header, before any pixel is decoded.
inline constexpr std::uint64_t kMaxClipboardPixels = 100'000'000;
inline constexpr int kJpegQuality = 90;

struct ClipboardImage {
  std::string extension = "jpg";
  std::vector<std::uint8_t> data;
};
// {extension, data} with data as an array of byte values.
nlohmann::ordered_json to_json(const ClipboardImage& image);

// JPEG ("jpg", "jpeg") passes through unread; anything else is decoded by its
// content, whatever the extension says, and encoded as JPEG.
Result<ClipboardImage> normalize_clipboard_image(std::span<const std::uint8_t> bytes, std::string_view extension);

}  // namespace tessmarch::clipboard_images

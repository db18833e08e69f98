/*
 * Brings clipboard images to one form, JPEG bytes with the extension "jpg", by copying what is
 * already labelled JPEG and re-encoding the rest under a pixel limit.
 */
#include "clipboard_images/normalize.hpp"

#include <fmt/format.h>

#include "platform/images/image_codec.hpp"

namespace tessmarch::clipboard_images {

nlohmann::ordered_json to_json(const ClipboardImage& image) {
  return nlohmann::ordered_json{{"extension", image.extension}, {"data", image.data}};
}

Result<ClipboardImage> normalize_clipboard_image(std::span<const std::uint8_t> bytes, std::string_view extension) {
  // The comparison is case-sensitive, so callers pass the extension in lower case; "JPG" would be
  // decoded and encoded again.
  if (extension == "jpg" || extension == "jpeg") return ClipboardImage{"jpg", {bytes.begin(), bytes.end()}};
  auto image = images::decode_explained(bytes, kMaxClipboardPixels);
  if (!image) return Error(fmt::format(kFailedToDecode, image.error().message));
  auto jpeg = images::encode_jpeg(*image, kJpegQuality);
  if (!jpeg) return Error(fmt::format(kFailedToEncode, jpeg.error().message));
  return ClipboardImage{"jpg", std::move(jpeg).value()};
}

}  // namespace tessmarch::clipboard_images

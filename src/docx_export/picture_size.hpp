// The size at which a picture is shown: the record's hints, the image's own size,
// and the page's text width.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/images/image_codec.hpp"

namespace tessmarch::docx_export {

// Pixels at 96 per inch.
inline constexpr std::uint64_t kEmuPerPixel = 9525;
inline constexpr std::uint32_t kMaxPictureHeight = 850;

struct SizeHints {
  std::optional<std::uint32_t> width_px;
  std::optional<std::uint32_t> height_px;
};

// Both hints (non-zero) are taken as given; a width hint alone keeps the image's
// proportions; otherwise the image's size. The result is then fitted into
// `max_width` and kMaxPictureHeight, keeping proportions, each side at least 1.
images::PixelSize picture_size(SizeHints hints, images::PixelSize natural, std::uint32_t max_width);

}  // namespace tessmarch::docx_export

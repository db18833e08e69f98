/*
 * Picks a picture's display size from its hints or natural size, then shrinks it to the width and
 * height limits.
 */
#include "docx_export/picture_size.hpp"

#include <algorithm>
#include <limits>

namespace tessmarch::docx_export {

namespace {

__extension__ using Wide = unsigned __int128;

// round(value * numerator / denominator), halves away from zero, at least 1 and
// at most the largest 32-bit value.
std::uint32_t scaled(std::uint64_t value, std::uint64_t numerator, std::uint64_t denominator) {
  // Doubling both terms adds the half in whole numbers: 5 * 1 / 2 gives (10 + 2) / 4 = 3.
  const Wide rounded = (Wide{value} * numerator * 2 + denominator) / (Wide{denominator} * 2);
  return static_cast<std::uint32_t>(
      std::clamp<Wide>(rounded, 1, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

images::PixelSize picture_size(SizeHints hints, images::PixelSize natural, std::uint32_t max_width) {
  images::PixelSize size;
  const bool width_hint = hints.width_px.value_or(0) != 0;
  if (width_hint && hints.height_px.value_or(0) != 0) {
    size = {*hints.width_px, *hints.height_px};
  } else {
    // A zero side would otherwise become a zero divisor.
    const std::uint32_t natural_width = std::max<std::uint32_t>(natural.width, 1);
    const std::uint32_t natural_height = std::max<std::uint32_t>(natural.height, 1);
    if (width_hint)
      size = {*hints.width_px, scaled(*hints.width_px, natural_height, natural_width)};
    else
      size = {natural_width, natural_height};
  }
  // Width is limited first, and the height check sees the reduced height. With a limit of 602,
  // 1204 x 2000 becomes 602 x 1000, then 512 x 850.
  if (size.width > max_width) {
    size.height = scaled(size.height, max_width, size.width);
    size.width = max_width;
  }
  if (size.height > kMaxPictureHeight) {
    size.width = scaled(size.width, kMaxPictureHeight, size.height);
    size.height = kMaxPictureHeight;
  }
  return size;
}

}  // namespace tessmarch::docx_export

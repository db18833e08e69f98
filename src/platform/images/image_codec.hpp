// Raster images for the exports and clipboard images: the size an image declares,
// decoding with a pixel budget checked before any pixel is decoded, and PNG
// encoding. Over gdk-pixbuf, without GTK. Any thread; images are not shared.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/result.hpp"

namespace tessmarch::images {

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint64_t pixels() const { return std::uint64_t{width} * height; }
};

// A decoded image; copies share the pixels.
class Image {
 public:
  PixelSize size() const { return size_; }

 private:
  friend Result<Image> decode_explained(std::span<const std::uint8_t>, std::uint64_t);
  friend Result<std::vector<std::uint8_t>> encode_png(const Image&);
  friend Result<std::vector<std::uint8_t>> encode_jpeg(const Image&, int);
  friend Image solid_image(PixelSize);
  std::shared_ptr<void> pixbuf_;
  PixelSize size_;
};

// The size the image's header declares, read without decoding its pixels; nothing
// when no decoder knows the bytes.
std::optional<PixelSize> declared_size(std::span<const std::uint8_t> bytes);

// Decodes the first frame. Nothing when the bytes are no image a decoder knows, are
// cut short, or declare more than `max_pixels`; that last is judged from the header
// alone, so a small file that claims a huge image allocates nothing. SVG is drawn
// from memory with no base location, so it can reach no other file.
std::optional<Image> decode(std::span<const std::uint8_t> bytes, std::uint64_t max_pixels);

// As decode, answering why the bytes were refused: the decoder's text, or the
// declared size over the budget (judged before any pixel is decoded).
Result<Image> decode_explained(std::span<const std::uint8_t> bytes, std::uint64_t max_pixels);

Result<std::vector<std::uint8_t>> encode_png(const Image& image);

// A baseline JPEG of the image's colour values at `quality` (1 to 100): an alpha
// channel is dropped without compositing, Y, Cb and Cr are all sampled 1x1, the
// standard tables are used and the JFIF header gives a 1:1 aspect; nothing of
// the source's metadata is written. Fails for a side of 0 or above 65535.
Result<std::vector<std::uint8_t>> encode_jpeg(const Image& image, int quality);

// Whether the bytes begin with the PNG signature.
bool is_png(std::span<const std::uint8_t> bytes);

// An opaque white image, for callers that need a picture of a given size.
Image solid_image(PixelSize size);

}  // namespace tessmarch::images

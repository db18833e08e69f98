// JPEG encoding over libjpeg-turbo. libjpeg reports errors through a callback that
// must not return; it jumps back to the encoder, whose frame holds nothing that
// needs a destructor between setjmp and the jump.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <jpeglib.h>

#include "platform/images/image_codec.hpp"

namespace tessmarch::images {

namespace {

struct ErrorTrap {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void on_jpeg_error(j_common_ptr info) {
  auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
  (*info->err->format_message)(info, trap->message);
  std::longjmp(trap->jump, 1);
}

// The encoder's work with the pixels already in packed RGB rows; false with the
// library's text in `trap.message`.
bool compress(ErrorTrap& trap, const unsigned char* rgb, JDIMENSION width, JDIMENSION height, int quality,
              unsigned char** out, unsigned long* out_size) {
  jpeg_compress_struct info;
  std::memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&trap.manager);
  trap.manager.error_exit = on_jpeg_error;
  if (setjmp(trap.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, out_size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  // Full-resolution colour: small text and line art keep their edges.
  for (int c = 0; c < 3; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  info.write_JFIF_header = TRUE;
  info.density_unit = 0;  // an aspect ratio, not dots per inch
  info.X_density = 1;
  info.Y_density = 1;
  info.optimize_coding = FALSE;
  jpeg_start_compress(&info, TRUE);
  const std::size_t stride = std::size_t{width} * 3;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb + std::size_t{info.next_scanline} * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_jpeg(const Image& image, int quality) {
  auto* pixbuf = static_cast<GdkPixbuf*>(image.pixbuf_.get());
  if (!pixbuf) return Error("there is no image to encode");
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
    return Error("a JPEG image must be 1 to 65535 pixels wide and high, not " + std::to_string(width) + "x" +
                 std::to_string(height));
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int row_stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  // gdk-pixbuf holds 8-bit RGB or RGBA; the alpha byte is dropped as it is.
  std::vector<unsigned char> rgb(std::size_t(width) * std::size_t(height) * 3);
  for (int y = 0; y < height; ++y) {
    const guchar* from = pixels + std::size_t(y) * std::size_t(row_stride);
    unsigned char* to = rgb.data() + std::size_t(y) * std::size_t(width) * 3;
    for (int x = 0; x < width; ++x) {
      to[3 * x] = from[channels * x];
      to[3 * x + 1] = from[channels * x + 1];
      to[3 * x + 2] = from[channels * x + 2];
    }
  }
  ErrorTrap trap{};
  unsigned char* out = nullptr;
  unsigned long out_size = 0;
  const bool done = compress(trap, rgb.data(), static_cast<JDIMENSION>(width), static_cast<JDIMENSION>(height),
                             quality, &out, &out_size);
  std::vector<std::uint8_t> jpeg;
  if (done && out) jpeg.assign(out, out + out_size);
  std::free(out);
  if (!done) return Error(trap.message);
  return jpeg;
}

}  // namespace tessmarch::images

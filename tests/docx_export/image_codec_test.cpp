/*
 * Checks that the codec can tell a picture's size without decoding it, keeps to a pixel budget,
 * refuses damaged data and draws SVG without pulling in other files. Test pictures come from the
 * Word export's fixtures. pixel() encodes a decoded image as PNG and loads it again with
 * GdkPixbuf, so colours can be checked without knowing how Image stores them.
 */
#include "platform/images/image_codec.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "fixtures.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::images {
namespace {

using namespace docx_export::testing_fixtures;

// The span only points into the string, which must outlive it. A temporary made in the argument of
// decode() lasts until that call is over.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Red, green, blue and alpha of the pixel at (x, y) of a decoded image.
std::array<int, 4> pixel(const Image& image, int x, int y) {
  // PNG loses nothing, so the colours read back are those of the decoded image.
  auto png = encode_png(image).value();
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr);
  gdk_pixbuf_loader_close(loader, nullptr);
  // Belongs to the loader, so the loader may be released only after the pixel has been copied out.
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  // Rows can be padded, so the step from one row to the next is the rowstride and not width times
  // channels.
  const guchar* p = gdk_pixbuf_read_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) + x * channels;
  // Without an alpha channel p[3] would already be the next pixel, so such a picture counts as
  // opaque.
  std::array<int, 4> out{p[0], p[1], p[2], channels == 4 ? p[3] : 255};
  g_object_unref(loader);
  return out;
}

// 60000 x 60000 is 3.6 billion pixels, far over the budget of 100 million, yet the declared size
// can still be read for a caller to judge.
TEST(ImageCodec, AHugeDeclaredSizeIsReadButNeverDecoded) {
  const auto header = png_header_claiming(60000, 60000);
  auto declared = declared_size(header);
  ASSERT_TRUE(declared);
  EXPECT_EQ(declared->width, 60000u);
  EXPECT_EQ(declared->height, 60000u);
  EXPECT_FALSE(decode(header, 100'000'000));
}

// The budget is in pixels and includes its limit: 64 x 48 = 3072 passes with 3072 and fails with
// 3071.
TEST(ImageCodec, DecodesWithinTheBudgetAndRefusesDamagedImages) {
  auto jpeg = jpeg_bytes(64, 48);
  auto decoded = decode(jpeg, 64 * 48);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->size().width, 64u);
  EXPECT_FALSE(decode(jpeg, 64 * 48 - 1));
  // Half a JPEG still has a readable header and fits the budget, but it must be refused and not
  // returned partly drawn.
  jpeg.resize(jpeg.size() / 2);
  EXPECT_FALSE(decode(jpeg, 100'000'000));
  EXPECT_FALSE(decode(bytes_of("not an image"), 100'000'000));
  EXPECT_FALSE(decode({}, 100'000'000));
}

TEST(ImageCodec, SvgIsDrawnWithoutReachingOtherFiles) {
  testing_support::TempDir dir;
  const auto outside = dir.path("outside.png");
  const auto red = png_bytes(8, 8);  // white, in fact: any opaque picture shows
  std::ofstream(outside, std::ios::binary).write(reinterpret_cast<const char*>(red.data()),
                                                 static_cast<std::streamsize>(red.size()));
  // The rectangle covers the left half only, so x = 5 must be red and x = 15 fully transparent.
  const std::string drawn =
      "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
      "<rect x='0' y='0' width='10' height='10' fill='#ff0000'/></svg>";
  auto rect = decode(bytes_of(drawn), 100'000'000);
  ASSERT_TRUE(rect) << "the SVG decoder is installed (librsvg2-common)";
  EXPECT_EQ(pixel(*rect, 5, 5), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(*rect, 15, 5)[3], 0);

  const std::string referencing = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                                  "width='10' height='10'><image x='0' y='0' width='10' height='10' xlink:href='file://" +
                                  outside.string() + "'/></svg>";
  auto image = decode(bytes_of(referencing), 100'000'000);
  // Two outcomes are fine: the SVG is refused as a whole, or it is drawn without the linked
  // picture. That picture is opaque, so an alpha of 0 shows it was left out.
  if (image) {
    EXPECT_EQ(pixel(*image, 5, 5)[3], 0) << "the referenced file must not be drawn";
  }
}

}  // namespace
}  // namespace tessmarch::images

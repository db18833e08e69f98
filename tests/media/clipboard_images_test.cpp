// The clipboard scan over the headless shell's clipboard, and the JPEG it makes.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include <fmt/format.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "clipboard_images/clipboard_scan.hpp"
#include "clipboard_images/normalize.hpp"
#include "platform/images/image_codec.hpp"
#include "support/temp_dir.hpp"
#include "support/test_app.hpp"

namespace tessmarch::clipboard_images {
namespace {

using testing_support::error_text;
using testing_support::TempDir;
using Targets = std::vector<std::pair<std::string, std::string>>;

// An 8x8 PNG whose every pixel is fully transparent with the colour (10, 200, 30).
std::string transparent_png() {
  // 8 x 8 pixels of four bytes are 256 bytes, and a row takes 32 of them, the stride passed below.
  std::vector<guchar> rgba;
  for (int i = 0; i < 64; ++i) rgba.insert(rgba.end(), {10, 200, 30, 0});
  // The pixbuf borrows these bytes without copying them, so the vector has to outlive it; with no
  // destroy function it also stays their owner.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, 8, 8, 32, nullptr, nullptr);
  gchar* buffer = nullptr;
  gsize length = 0;
  gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &length, "png", nullptr, nullptr);
  // Copied out first, since the buffer belongs to GLib and has to go back through g_free.
  std::string png(buffer, length);
  g_free(buffer);
  g_object_unref(pixbuf);
  return png;
}

// The colour of the JPEG's first pixel.
std::array<int, 3> first_pixel(const std::vector<std::uint8_t>& jpeg) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  gdk_pixbuf_loader_write(loader, jpeg.data(), jpeg.size(), nullptr);
  // Closing tells the loader that the data is complete, which finishes the decoding before the
  // pixbuf is asked for.
  gdk_pixbuf_loader_close(loader, nullptr);
  const guchar* p = gdk_pixbuf_read_pixels(gdk_pixbuf_loader_get_pixbuf(loader));
  // The pixbuf belongs to the loader, so the three values are copied before the loader is
  // released.
  std::array<int, 3> rgb{p[0], p[1], p[2]};
  g_object_unref(loader);
  return rgb;
}

std::string bytes_of(const std::vector<std::uint8_t>& v) { return {v.begin(), v.end()}; }

std::string png_of(std::uint32_t width, std::uint32_t height) {
  auto png = images::encode_png(images::solid_image({width, height}));
  return bytes_of(png.value());
}

// Encodes with padding, for the data URLs of the tests: the single byte "M" gives "TQ==", the two
// bytes "Ma" give "TWE=", and empty input gives an empty string.
std::string base64(std::string_view bytes) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // Each byte passes through uint8_t first: where char is signed, a byte such as 0xFF would
    // otherwise widen to a negative number and overwrite its neighbours' bits.
    auto n = (std::uint32_t(std::uint8_t(bytes[i])) << 16) | (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8) |
             std::uint8_t(bytes[i + 2]);
    for (int k = 18; k >= 0; k -= 6) out += alphabet[(n >> k) & 63];
  }
  if (bytes.size() - i == 1) {
    auto n = std::uint32_t(std::uint8_t(bytes[i])) << 16;
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += "==";
  } else if (bytes.size() - i == 2) {
    auto n = (std::uint32_t(std::uint8_t(bytes[i])) << 16) | (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8);
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += alphabet[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

// FF D8 opens a JPEG. PNG data that comes back with this start must have been re-encoded and not
// handed through.
bool is_jpeg(const nlohmann::ordered_json& answer) {
  const auto& data = answer.at("data");
  return answer.at("extension") == "jpg" && data.size() > 4 && data[0] == 0xFF && data[1] == 0xD8;
}

class ClipboardScan : public ::testing::Test {
 protected:
  // Replaces the whole clipboard with these pairs of type and data, then asks through the command,
  // as the interface would.
  shell::InvokeReply read(Targets targets) {
    app_.shell().set_clipboard_targets(std::move(targets));
    return app_.call("read_clipboard_image_asset");
  }
  testing_support::TestApp app_;
  TempDir dir_;
};

TEST_F(ClipboardScan, PngWinsOverTiffAndIsReencoded) {
  auto reply = read({{"image/tiff", "not read"}, {"image/png", png_of(3, 2)}});
  ASSERT_EQ(error_text(reply), "");
  EXPECT_TRUE(is_jpeg(reply.value));
  // TIFF is offered first and holds no image, so the order must come from the scan and not from
  // the clipboard; the list of reads shows that its data was not even fetched.
  EXPECT_EQ(app_.shell().clipboard_reads(), std::vector<std::string>{"image/png"});
}

TEST_F(ClipboardScan, JpegComesBackByteForByte) {
  // A JPEG start with plain text behind it. No decoder could read this, so the answer can only be
  // the untouched input.
  const std::string jpeg = "\xFF\xD8\xFF\xE0 any bytes at all";
  auto reply = read({{"image/jpeg", jpeg}});
  ASSERT_EQ(error_text(reply), "");
  EXPECT_EQ(reply.value.at("extension"), "jpg");
  EXPECT_EQ(reply.value.at("data").get<std::vector<std::uint8_t>>(), std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()));
}

TEST_F(ClipboardScan, EmptyImageDataIsAbsentAndTheNextTypeIsTried) {
  // The TIFF entry carries PNG bytes and still has to decode, so the declared type need not match
  // the data.
  auto reply = read({{"image/png", ""}, {"image/tiff", png_of(1, 1)}});
  ASSERT_EQ(error_text(reply), "");
  EXPECT_TRUE(is_jpeg(reply.value));
}

TEST_F(ClipboardScan, AnEmptyClipboardOrPlainTextAnswersNull) {
  EXPECT_TRUE(read({}).value.is_null());
  EXPECT_TRUE(read({{"text/plain;charset=utf-8", "just words"}, {"text/html", "<p>no image</p>"}}).value.is_null());
}

TEST_F(ClipboardScan, AnUnreadableImageFileStopsTheScan) {
  const auto missing = dir_.path("photo.png");
  // The entry after the missing file would give a good image, so the error proves that the scan
  // ended there. The CR LF is the line ending of a URI list and must not become part of the path.
  auto reply = read({{"text/uri-list", "file://" + missing.string() + "\r\n"},
                     {"image/svg+xml", "data:image/png;base64," + base64(png_of(1, 1))}});
  EXPECT_EQ(error_text(reply), fmt::format(kFailedToReadImageFile, missing.string(), "No such file or directory"));
}

TEST_F(ClipboardScan, AFileUrlOfAnImageIsReadAndOtherExtensionsFallToTheDataUrl) {
  const auto file = dir_.write("My Photo.png", png_of(2, 2));
  // The host "localhost" has to be accepted and "%20" turned back into the blank of the file's
  // real name.
  auto reply = read({{"text/plain;charset=utf-8", "file://localhost" + dir_.root().string() + "/My%20Photo.png"}});
  ASSERT_EQ(error_text(reply), "") << file;
  EXPECT_TRUE(is_jpeg(reply.value));
  // This file does not exist, yet the answer is null and not a read error: the extension is judged
  // before the file is opened.
  EXPECT_TRUE(read({{"text/plain;charset=utf-8", "file:///x/photo.HEIC"}}).value.is_null());
}

TEST_F(ClipboardScan, BadBase64ContinuesAndHtmlWithADataUrlAnswersIt) {
  const auto good = "<img src=\"data:image/png;base64," + base64(png_of(2, 1)) + "\">";
  // "@" is not a base64 character. Unlike an unreadable file, a broken data URL lets the scan go
  // on to the next type.
  auto reply = read({{"text/plain;charset=utf-8", "data:image/png;base64,@@not base64@@"}, {"text/html", good}});
  ASSERT_EQ(error_text(reply), "");
  EXPECT_TRUE(is_jpeg(reply.value));
  // Three characters are not a whole base64 group of four, so this is no image either, and nothing
  // is left to try.
  EXPECT_TRUE(read({{"text/html", "<img src='data:image/png;base64,abc'>"}}).value.is_null());
}

TEST_F(ClipboardScan, ATransparentPixelKeepsItsColour) {
  auto reply = read({{"image/png", transparent_png()}});
  ASSERT_EQ(error_text(reply), "");
  auto rgb = first_pixel(reply.value.at("data").get<std::vector<std::uint8_t>>());
  // JPEG has no transparency, so the alpha has to be dropped and not blended: over white this
  // pixel would turn into 255, 255, 255. The margin of 6 allows for the lossy coding.
  EXPECT_NEAR(rgb[0], 10, 6);
  EXPECT_NEAR(rgb[1], 200, 6);
  EXPECT_NEAR(rgb[2], 30, 6);
}

TEST_F(ClipboardScan, BrokenPngDataFailsWithTheDecodersText) {
  // The correct PNG signature takes the data as far as the decoder, which then fails on the rest.
  // Its own wording is left open, so only the start of the message is compared.
  auto reply = read({{"image/png", "\x89PNG\r\n\x1a\n broken"}});
  EXPECT_TRUE(error_text(reply).starts_with("Failed to decode clipboard image bytes: ")) << error_text(reply);
}

// A PNG header that claims 20000 x 20000 pixels; refused before any pixel is made.
TEST(NormalizeClipboardImage, RefusesAnImageOverTheBudgetFromItsHeader) {
  auto png = png_of(1, 1);
  // Width and height sit at bytes 16 to 23 of the IHDR chunk.
  auto put = [&](std::size_t at, std::uint32_t v) {
    // Big-endian, as PNG stores its numbers: 20000 is 0x4E20 and becomes 00 00 4E 20.
    for (int k = 0; k < 4; ++k) png[at + k] = static_cast<char>((v >> (24 - 8 * k)) & 0xFF);
  };
  put(16, 20000);
  put(20, 20000);
  std::vector<std::uint8_t> bytes(png.begin(), png.end());
  auto result = normalize_clipboard_image(bytes, "png");
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().message.starts_with("Failed to decode clipboard image bytes: ")) << result.error().message;
}

// Reads the JPEG's markers: JFIF with a 1:1 aspect, no Exif or ICC segment,
// baseline, three components sampled 1x1, and the quality-90 luminance table.
TEST(NormalizeClipboardImage, WritesTheAgreedJpegSettings) {
  const auto png = png_of(9, 7);
  auto result = normalize_clipboard_image(std::vector<std::uint8_t>(png.begin(), png.end()), "png");
  ASSERT_TRUE(result) << result.error().message;
  const auto& j = result->data;
  bool jfif = false, sof0 = false, app1 = false, app2 = false;
  // Stays -1 until a quantisation table is seen, so a file without one can't pass. The expected
  // entry is 16 * 20 / 100 = 3.2, rounded to 3.
  int first_quant = -1;
  // Starts behind the two bytes of FF D8. A segment's length counts its own two bytes but not the
  // marker, hence the step of 2 + length: a JFIF segment of length 16 at byte 2 is followed by the
  // next at 20.
  for (std::size_t at = 2; at + 4 <= j.size() && j[at] == 0xFF;) {
    const int marker = j[at + 1];
    const std::size_t length = (std::size_t(j[at + 2]) << 8) | j[at + 3];
    const auto* body = &j[at + 4];
    if (marker == 0xE0) {
      // The explicit length 5 keeps the zero byte that ends the tag. Unit 0 makes the two
      // densities, both 1, a mere aspect ratio.
      jfif = std::string(reinterpret_cast<const char*>(body), 5) == std::string("JFIF\0", 5) && body[7] == 0 &&
             body[8] == 0 && body[9] == 1 && body[10] == 0 && body[11] == 1;
    }
    if (marker == 0xE1) app1 = true;
    if (marker == 0xE2) app2 = true;
    if (marker == 0xDB && first_quant < 0) first_quant = body[1];  // the first entry of table 0
    if (marker == 0xC0) {
      sof0 = body[5] == 3;
      // The component entries start at body[6] with three bytes each: id, sampling, table. 0x11
      // means one by one, so the colour channels keep their full resolution.
      for (int c = 0; c < 3; ++c) EXPECT_EQ(body[6 + 3 * c + 1], 0x11) << "component " << c;
    }
    // Compressed data without a length follows this marker, so the walk can't go further.
    if (marker == 0xDA) break;
    at += 2 + length;
  }
  EXPECT_TRUE(jfif);
  EXPECT_TRUE(sof0);
  EXPECT_FALSE(app1);
  EXPECT_FALSE(app2);
  // Annex K's luminance table starts with 16; scaled for quality 90: 16 * 20 / 100.
  EXPECT_EQ(first_quant, 3);
}

}  // namespace
}  // namespace tessmarch::clipboard_images

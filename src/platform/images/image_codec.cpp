#include "platform/images/image_codec.hpp"

#include <algorithm>
#include <array>
#include <string>

#include <fmt/format.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace tessmarch::images {

namespace {

// The loaders read as much as they need of what they are given; the header comes
// in the first few kilobytes except behind large metadata blocks.
constexpr std::size_t kHeaderChunk = 16 * 1024;

struct SizeProbe {
  std::optional<PixelSize> declared;
  std::uint64_t max_pixels = 0;
  bool refused = false;
};

void on_size_prepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
  auto* probe = static_cast<SizeProbe*>(data);
  probe->declared = PixelSize{static_cast<std::uint32_t>(std::max(width, 0)),
                              static_cast<std::uint32_t>(std::max(height, 0))};
  if (probe->declared->pixels() > probe->max_pixels) {
    // A size of zero tells the loader to stop before it allocates the pixels.
    probe->refused = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);
  }
}

// A loader is closed exactly once, also when it is given up half way.
class Loader {
 public:
  explicit Loader(SizeProbe& probe) : loader_(gdk_pixbuf_loader_new()) {
    g_signal_connect(loader_, "size-prepared", G_CALLBACK(on_size_prepared), &probe);
  }
  ~Loader() {
    (void)close();
    g_object_unref(loader_);
  }
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  // `why`, when given, receives the decoder's text of a failure.
  bool write(std::span<const std::uint8_t> bytes, std::string* why = nullptr) {
    GError* error = nullptr;
    const bool written = gdk_pixbuf_loader_write(loader_, bytes.data(), bytes.size(), &error) != FALSE;
    take(error, why);
    return written;
  }
  // False when the data was incomplete or broken.
  bool close(std::string* why = nullptr) {
    if (closed_) return closed_ok_;
    closed_ = true;
    GError* error = nullptr;
    closed_ok_ = gdk_pixbuf_loader_close(loader_, &error) != FALSE;
    take(error, why);
    return closed_ok_;
  }
  GdkPixbuf* pixbuf() const { return gdk_pixbuf_loader_get_pixbuf(loader_); }

 private:
  static void take(GError* error, std::string* why) {
    if (!error) return;
    if (why) *why = error->message ? error->message : "the image could not be decoded";
    g_error_free(error);
  }
  GdkPixbufLoader* loader_;
  bool closed_ = false;
  bool closed_ok_ = false;
};

std::shared_ptr<void> own(GdkPixbuf* pixbuf) {
  return std::shared_ptr<void>(pixbuf, [](void* p) { g_object_unref(p); });
}

}  // namespace

std::optional<PixelSize> declared_size(std::span<const std::uint8_t> bytes) {
  SizeProbe probe;  // a budget of zero: stop as soon as the size is known
  Loader loader(probe);
  for (std::size_t at = 0; at < bytes.size() && !probe.declared; at += kHeaderChunk)
    if (!loader.write(bytes.subspan(at, std::min(kHeaderChunk, bytes.size() - at)))) break;
  // Some decoders tell the size only once they have everything.
  if (!probe.declared) (void)loader.close();
  return probe.declared;
}

std::optional<Image> decode(std::span<const std::uint8_t> bytes, std::uint64_t max_pixels) {
  auto image = decode_explained(bytes, max_pixels);
  if (!image) return std::nullopt;
  return std::move(image).value();
}

Result<Image> decode_explained(std::span<const std::uint8_t> bytes, std::uint64_t max_pixels) {
  if (bytes.empty()) return Error("the image data is empty");
  SizeProbe probe;
  probe.max_pixels = max_pixels;
  Loader loader(probe);
  auto too_large = [&] {
    return Error(fmt::format("the image of {}x{} pixels is larger than the limit of {} pixels", probe.declared->width,
                             probe.declared->height, max_pixels));
  };
  std::string why;
  if (!loader.write(bytes, &why)) return probe.refused ? too_large() : Error(why);
  if (probe.refused) return too_large();
  // A cut-short image fails here, not in the write.
  if (!loader.close(&why)) return probe.refused ? too_large() : Error(why);
  GdkPixbuf* pixbuf = loader.pixbuf();
  if (!pixbuf) return Error("the decoder gave no image");
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  if (width <= 0 || height <= 0) return Error("the image has no pixels");
  if (std::uint64_t(width) * std::uint64_t(height) > max_pixels)
    return Error(fmt::format("the image of {}x{} pixels is larger than the limit of {} pixels", width, height,
                             max_pixels));
  Image image;
  image.pixbuf_ = own(GDK_PIXBUF(g_object_ref(pixbuf)));
  image.size_ = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
  return image;
}

Result<std::vector<std::uint8_t>> encode_png(const Image& image) {
  gchar* buffer = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!image.pixbuf_ ||
      !gdk_pixbuf_save_to_buffer(static_cast<GdkPixbuf*>(image.pixbuf_.get()), &buffer, &length, "png", &error,
                                 nullptr)) {
    Error failed(error ? error->message : "the image could not be encoded as PNG");
    if (error) g_error_free(error);
    return failed;
  }
  std::vector<std::uint8_t> png(reinterpret_cast<std::uint8_t*>(buffer), reinterpret_cast<std::uint8_t*>(buffer) + length);
  g_free(buffer);
  return png;
}

bool is_png(std::span<const std::uint8_t> bytes) {
  static constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return bytes.size() >= kSignature.size() && std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

Image solid_image(PixelSize size) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, static_cast<int>(size.width),
                                     static_cast<int>(size.height));
  Image image;
  if (!pixbuf) return image;
  gdk_pixbuf_fill(pixbuf, 0xffffffffu);
  image.pixbuf_ = own(pixbuf);
  image.size_ = size;
  return image;
}

}  // namespace tessmarch::images

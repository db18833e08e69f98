// The clipboard facility: text and images of the desktop clipboard. Images cross
// the bridge as RGBA pixels in Base64, four bytes a pixel, rows without padding.
#include <cmath>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "platform/gtk/facilities.hpp"
#include "platform/gtk/gtk_app.hpp"

namespace tessmarch::gtk {

namespace {

using json = nlohmann::ordered_json;

// Larger images would not fit the 32-bit sizes of the pixel buffers.
constexpr double kMaxSide = 32768;

GtkClipboard* clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

// The answer comes after this function has returned, so the responder moves to the heap and the
// callback takes ownership of it. A clipboard without text resolves to null rather than rejecting.
void read_text(GtkApp&, const FacilityCaller&, const FacilityArgs&, shell::Responder responder) {
  gtk_clipboard_request_text(
      clipboard(),
      [](GtkClipboard*, const gchar* text, gpointer data) {
        std::unique_ptr<shell::Responder> pending(static_cast<shell::Responder*>(data));
        pending->resolve(text ? json(text) : json(nullptr));
      },
      new shell::Responder(std::move(responder)));
}

Result<json> write_text(GtkApp&, const FacilityCaller&, const FacilityArgs& args) {
  auto text = args.text("text");
  if (!text) return text.error();
  // The length is passed along, so GTK does not look for a terminator to find the end.
  gtk_clipboard_set_text(clipboard(), text->data(), static_cast<gint>(text->size()));
  return json(nullptr);
}

// Brings any image to 8-bit RGBA and copies it row by row, because a pixbuf may pad its rows while
// the page expects none. A 3x2 image gives 2 rows of 12 bytes, 24 in all, whatever its stride. No
// image, or one that can't be brought to this format, gives null.
json image_answer(GdkPixbuf* image) {
  if (!image) return nullptr;
  // Both branches yield a reference owned here, so the single unref below fits either case and the
  // caller's image stays untouched.
  GdkPixbuf* rgba = gdk_pixbuf_get_has_alpha(image) ? GDK_PIXBUF(g_object_ref(image))
                                                    : gdk_pixbuf_add_alpha(image, FALSE, 0, 0, 0);
  if (!rgba || gdk_pixbuf_get_bits_per_sample(rgba) != 8 || gdk_pixbuf_get_n_channels(rgba) != 4) {
    if (rgba) g_object_unref(rgba);
    return nullptr;
  }
  auto width = static_cast<std::size_t>(gdk_pixbuf_get_width(rgba));
  auto height = static_cast<std::size_t>(gdk_pixbuf_get_height(rgba));
  auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(rgba));
  const guchar* pixels = gdk_pixbuf_read_pixels(rgba);
  std::string packed;
  packed.reserve(width * height * 4);
  for (std::size_t row = 0; row < height; ++row)
    packed.append(reinterpret_cast<const char*>(pixels + row * stride), width * 4);
  // The pixels belong to the pixbuf, so it may go only now that they are copied.
  g_object_unref(rgba);
  auto encoded =
      std::unique_ptr<gchar, decltype(&g_free)>(g_base64_encode(reinterpret_cast<const guchar*>(packed.data()), packed.size()), g_free);
  return json{{"rgba", encoded.get()}, {"width", width}, {"height", height}};
}

void read_image(GtkApp&, const FacilityCaller&, const FacilityArgs&, shell::Responder responder) {
  gtk_clipboard_request_image(
      clipboard(),
      [](GtkClipboard*, GdkPixbuf* image, gpointer data) {
        std::unique_ptr<shell::Responder> pending(static_cast<shell::Responder*>(data));
        pending->resolve(image_answer(image));
      },
      new shell::Responder(std::move(responder)));
}

// Reads one side of the image as a whole number. 1.5 is refused because its floor is 1, and 0 and
// 32769 fall outside the range. The check comes before the cast, so the value always fits an int.
Result<int> side(const FacilityArgs& args, std::string_view key) {
  auto value = args.number(key);
  if (!value) return value.error();
  if (*value < 1 || *value > kMaxSide || std::floor(*value) != *value)
    return Error(fmt::format("clipboard.write_image: {} must be a whole number from 1 to {}", key, kMaxSide));
  return static_cast<int>(*value);
}

Result<json> write_image(GtkApp&, const FacilityCaller&, const FacilityArgs& args) {
  auto width = side(args, "width");
  if (!width) return width.error();
  auto height = side(args, "height");
  if (!height) return height.error();
  auto encoded = args.text("rgba");
  if (!encoded) return encoded.error();
  gsize length = 0;
  auto* decoded = g_base64_decode(encoded->c_str(), &length);
  // Widened before multiplying: 32768 x 32768 x 4 is 4294967296, far beyond an int.
  auto expected = static_cast<gsize>(*width) * static_cast<gsize>(*height) * 4;
  // The pixbuf below relies on the buffer holding every row, so the size must match exactly. A 2x2
  // image needs 16 bytes; 15 or 17 are refused.
  if (length != expected) {
    g_free(decoded);
    return Error(fmt::format("clipboard.write_image: {} bytes of pixels for a {}x{} image, expected {}", length,
                             *width, *height, expected));
  }
  // The bytes object takes over the decoded buffer and frees it with g_free, so it must not be
  // freed here any more.
  auto* bytes = g_bytes_new_take(decoded, length);
  auto* image = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, *width, *height, *width * 4);
  // The pixbuf holds its own reference to the bytes, and below the clipboard takes its own to the
  // pixbuf, so both local ones are dropped.
  g_bytes_unref(bytes);
  gtk_clipboard_set_image(clipboard(), image);
  g_object_unref(image);
  return json(nullptr);
}

}  // namespace

// Writes answer as soon as they return; reads are in the other table because their answer arrives
// in a callback.
const std::map<std::string, FacilityOperation, std::less<>>& clipboard_operations() {
  static const std::map<std::string, FacilityOperation, std::less<>> operations{
      {"clipboard.write_image", write_image},
      {"clipboard.write_text", write_text},
  };
  return operations;
}

const std::map<std::string, AsyncFacilityOperation, std::less<>>& clipboard_async_operations() {
  static const std::map<std::string, AsyncFacilityOperation, std::less<>> operations{
      {"clipboard.read_image", read_image},
      {"clipboard.read_text", read_text},
  };
  return operations;
}

}  // namespace tessmarch::gtk

// The clipboard's text and HTML for an import. Both are asked for at once and the
// answer is made when the second callback arrives; nothing waits in a nested loop.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gtk/gtk_app.hpp"

namespace tessmarch::gtk {

namespace {

// Joins the two clipboard requests of one read. Both callbacks share this record, and each calls
// arrived() once whether or not it got data, so the count goes 2, 1, 0 and the reply runs on the
// last. A callback that skipped the call would leave the caller without an answer.
struct PendingRead {
  shell::ClipboardReply done;
  shell::ClipboardContent content;
  int outstanding = 2;

  void arrived() {
    if (--outstanding == 0) done(std::move(content));
  }
};
using Pending = std::shared_ptr<PendingRead>;

// Only `text` is lowered, and only its ASCII letters, so `part` must be passed in lower case.
bool contains_ignoring_case(std::string_view text, std::string_view part) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // Adding on the left avoids subtracting unsigned sizes, which would wrap when `part` is longer
  // than `text`.
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
    std::size_t i = 0;
    while (i < part.size() && lower(text[at + i]) == part[i]) ++i;
    if (i == part.size()) return true;
  }
  return false;
}

// Builds each unit from two bytes, so neither the alignment of the data nor the byte order of the
// machine matters. The bytes 41 00 give 0x0041 ("A") with big_endian false, as do 00 41 with it
// true. An odd last byte is dropped.
std::optional<std::string> utf16_to_utf8(const guchar* data, std::size_t length, bool big_endian) {
  std::u16string units;
  units.reserve(length / 2);
  for (std::size_t i = 0; i + 1 < length; i += 2)
    units.push_back(big_endian ? static_cast<char16_t>((data[i] << 8) | data[i + 1])
                               : static_cast<char16_t>((data[i + 1] << 8) | data[i]));
  glong written = 0;
  gchar* utf8 = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(units.data()), static_cast<glong>(units.size()),
                                nullptr, &written, nullptr);
  // The conversion fails on malformed UTF-16, such as a lone surrogate; the result is then empty
  // rather than partial text.
  if (!utf8) return std::nullopt;
  std::string text(utf8, static_cast<std::size_t>(written));
  g_free(utf8);
  return text;
}

// Browsers offer "text/html" as UTF-8, or as UTF-16 marked by a byte-order mark or
// by the charset of the offered type.
std::optional<std::string> html_text(GtkSelectionData* data) {
  const gint length = gtk_selection_data_get_length(data);
  const guchar* bytes = gtk_selection_data_get_data(data);
  // A negative length means that no data came; zero is treated the same way, so empty markup
  // counts as absent.
  if (length <= 0 || !bytes) return std::nullopt;
  auto size = static_cast<std::size_t>(length);
  std::optional<std::string> text;
  // The byte-order mark decides before the offered type is looked at, and its two bytes are
  // skipped so that they don't end up in the text.
  if (size >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe) {
    text = utf16_to_utf8(bytes + 2, size - 2, false);
  } else if (size >= 2 && bytes[0] == 0xfe && bytes[1] == 0xff) {
    text = utf16_to_utf8(bytes + 2, size - 2, true);
  } else {
    gchar* type = gdk_atom_name(gtk_selection_data_get_data_type(data));
    const bool utf16 = type && contains_ignoring_case(type, "charset=utf-16");
    g_free(type);
    if (utf16) {
      // Without a mark the low byte is taken to come first.
      text = utf16_to_utf8(bytes, size, false);
    } else {
      // Invalid sequences are replaced, so the markup handed on is valid UTF-8.
      gchar* valid = g_utf8_make_valid(reinterpret_cast<const gchar*>(bytes), length);
      text = std::string(valid);
      g_free(valid);
    }
  }
  // A C string's terminator is no part of the markup.
  while (text && !text->empty() && text->back() == '\0') text->pop_back();
  return text;
}

}  // namespace

// Starts both requests and returns; `done` gets the content later, or an error at once when there
// is no clipboard. Each request gets its own heap-allocated shared pointer to the record, since a
// C callback can carry only a raw pointer.
void GtkApp::read_clipboard_content(shell::ClipboardReply done) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (!clipboard) {
    done(Error("no clipboard on this display"));
    return;
  }
  auto pending = std::make_shared<PendingRead>();
  pending->done = std::move(done);
  gtk_clipboard_request_contents(
      clipboard, gdk_atom_intern_static_string("text/html"),
      [](GtkClipboard*, GtkSelectionData* data, gpointer user) {
        // Takes back the pointer allocated for this request, so it is freed on leaving the
        // callback. The record itself lives until the other holders have let go.
        std::unique_ptr<Pending> held(static_cast<Pending*>(user));
        if (data) (*held)->content.html = html_text(data);
        (*held)->arrived();
      },
      new Pending(pending));
  gtk_clipboard_request_text(
      clipboard,
      [](GtkClipboard*, const gchar* text, gpointer user) {
        std::unique_ptr<Pending> held(static_cast<Pending*>(user));
        // No text leaves the field unset, which isn't an error: the clipboard may hold only HTML,
        // or neither.
        if (text) (*held)->content.plain_text = std::string(text);
        (*held)->arrived();
      },
      new Pending(pending));
}

void GtkApp::read_clipboard_targets(shell::ClipboardTargetsReply done) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (!clipboard) {
    done(Error("no clipboard on this display"));
    return;
  }
  gtk_clipboard_request_targets(
      clipboard,
      [](GtkClipboard*, GdkAtom* atoms, gint count, gpointer user) {
        std::unique_ptr<shell::ClipboardTargetsReply> held(static_cast<shell::ClipboardTargetsReply*>(user));
        std::vector<std::string> names;
        // GTK passes a null list when it could not get the targets; the reply is then an empty
        // list, not an error.
        for (gint i = 0; atoms && i < count; ++i) {
          gchar* name = gdk_atom_name(atoms[i]);
          if (name) names.emplace_back(name);
          g_free(name);
        }
        (*held)(std::move(names));
      },
      new shell::ClipboardTargetsReply(std::move(done)));
}

// The reply tells two cases apart: nullopt when there is no clipboard or the owner sent nothing,
// and an empty string when the target exists with zero bytes.
void GtkApp::read_clipboard_data(const std::string& target, shell::ClipboardDataReply done) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (!clipboard) {
    done(std::nullopt);
    return;
  }
  gtk_clipboard_request_contents(
      clipboard, gdk_atom_intern(target.c_str(), FALSE),
      [](GtkClipboard*, GtkSelectionData* data, gpointer user) {
        std::unique_ptr<shell::ClipboardDataReply> held(static_cast<shell::ClipboardDataReply*>(user));
        // A negative length is GTK's way of saying the owner sent nothing.
        const gint length = data ? gtk_selection_data_get_length(data) : -1;
        const guchar* bytes = data ? gtk_selection_data_get_data(data) : nullptr;
        if (length < 0) {
          (*held)(std::nullopt);
          return;
        }
        (*held)(std::string(reinterpret_cast<const char*>(bytes), bytes ? static_cast<std::size_t>(length) : 0));
      },
      new shell::ClipboardDataReply(std::move(done)));
}

}  // namespace tessmarch::gtk

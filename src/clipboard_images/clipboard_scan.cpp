/*
 * Searches the clipboard's offered types for an image through a chain of asynchronous reads. The
 * list of types comes first, then image types are read one at a time, then text types, and each
 * reply either ends the search or starts the next read. The search state lives in one object that
 * the pending callback keeps alive. Raw image data and images found in text both end up in the
 * normaliser. A decode failure ends the search, while an empty reply or text without an image lets
 * it go on.
 */
#include "clipboard_images/clipboard_scan.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "document_io/document_handle.hpp"
#include "platform/files/file_system.hpp"
#include "platform/text/base64.hpp"

namespace tessmarch::clipboard_images {

namespace {

constexpr char kClipboardUnavailable[] = "The clipboard is unavailable: {}";

struct ImageTarget {
  const char* target;
  const char* extension;
};
// Image data wins over any text; the first of these on offer decides.
constexpr std::array<ImageTarget, 3> kImageTargets{{{"image/png", "png"}, {"image/jpeg", "jpeg"}, {"image/tiff", "tiff"}}};
// Then each text type in turn, until one names an image.
constexpr std::array<const char*, 4> kTextTargets{"text/plain;charset=utf-8", "text/html", "text/uri-list",
                                                  "image/svg+xml"};
// Older X programs offer plain text only under this name.
constexpr char kLegacyUtf8Text[] = "UTF8_STRING";

constexpr std::array<std::string_view, 9> kImageFileExtensions{"png", "jpg", "jpeg", "gif", "bmp",
                                                               "tif", "tiff", "webp", "avif"};

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view trim_ascii(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Lower-cased, so "/a/b.PNG" gives "png". A name whose only dot leads it, such as ".png", has no
// extension, and "a." gives an empty one, which matches no image type.
std::optional<std::string> extension_of(const std::string& path) {
  const auto slash = path.rfind('/');
  std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  if (name == "." || name == "..") return std::nullopt;
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return ascii_lower(name.substr(dot + 1));
}

Result<std::vector<std::uint8_t>> read_whole_file(const std::string& path) {
  auto& fs = files::real_file_system();
  auto fd = fs.open(path, files::OpenMode{});
  if (!fd) return Error(fmt::format(kFailedToReadImageFile, path, fd.error().message));
  files::FdGuard guard(fs, *fd);
  auto bytes = files::read_all(fs, *fd);
  if (!bytes) return Error(fmt::format(kFailedToReadImageFile, path, bytes.error().message));
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

// The URL has to start the text. An empty optional means the text is no image file URL and the
// caller may try something else; a Result inside it means the file was chosen by its extension, so
// a failed read is reported rather than passed over.
std::optional<Result<ClipboardImage>> image_from_file_url(std::string_view text) {
  std::string_view rest;
  if (text.starts_with("file://localhost"))
    rest = text.substr(16);
  else if (text.starts_with("file://"))
    rest = text.substr(7);
  else
    return std::nullopt;
  const auto path = document_io::decode_file_url_path(rest);
  const auto extension = extension_of(path);
  if (!extension ||
      std::find(kImageFileExtensions.begin(), kImageFileExtensions.end(), *extension) == kImageFileExtensions.end())
    return std::nullopt;
  auto bytes = read_whole_file(path);
  if (!bytes) return Result<ClipboardImage>(bytes.error());
  return normalize_clipboard_image(*bytes, *extension);
}

// The URL may sit anywhere in the text, as in an HTML attribute. In <img
// src="data:image/png;base64,iVBO"> the prefix is at 10, the subtype runs from 21 to the semicolon
// at 24, and the payload starts at 32 and ends at the closing quote.
std::optional<Result<ClipboardImage>> image_from_data_url(std::string_view text) {
  constexpr std::string_view kPrefix = "data:image/";
  constexpr std::string_view kBase64 = ";base64,";
  const auto at = text.find(kPrefix);
  if (at == std::string_view::npos) return std::nullopt;
  const auto subtype_start = at + kPrefix.size();
  const auto subtype_end = text.find(';', subtype_start);
  const auto subtype = ascii_lower(trim_ascii(text.substr(subtype_start, subtype_end == std::string_view::npos
                                                                             ? std::string_view::npos
                                                                             : subtype_end - subtype_start)));
  // Searched from the subtype rather than from its end, so other parameters may stand between the
  // subtype and the marker.
  const auto marker = text.find(kBase64, subtype_start);
  if (marker == std::string_view::npos) return std::nullopt;
  auto payload = text.substr(marker + kBase64.size());
  // The length of 10 takes in the literal's terminating NUL after its nine visible characters, so
  // a NUL ends the payload too. With no such character the end is npos and the rest of the text is
  // taken.
  const auto end = payload.find_first_of(std::string_view("\t\n\r \"')<>", 10));
  payload = payload.substr(0, end);
  if (payload.empty()) return std::nullopt;
  auto bytes = text::decode_base64_strict(payload);
  if (!bytes) return std::nullopt;
  return normalize_clipboard_image(*bytes, subtype);
}

// A URI list names one URI a line, with "#" comments; the first URI counts.
std::string first_uri(std::string_view list) {
  while (!list.empty()) {
    const auto end = list.find('\n');
    auto line = trim_ascii(list.substr(0, end));
    if (!line.empty() && line.front() != '#') return std::string(line);
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return {};
}

// Each callback holds a shared pointer to the scan, so it lives until the last reply has been
// handled. The shell is held by plain pointer and must outlive it. Every branch of a callback
// calls either next() or done, which keeps the answer to one.
struct Scan : std::enable_shared_from_this<Scan> {
  shell::Shell* shell = nullptr;
  ClipboardImageReply done;
  std::vector<std::string> offered;
  std::size_t next_image = 0;
  std::size_t next_text = 0;

  bool offers(std::string_view target) const {
    return std::find(offered.begin(), offered.end(), target) != offered.end();
  }

  void next() {
    // The index moves on before the read starts, so when a reply calls next() again the search
    // resumes after the type just tried.
    while (next_image < kImageTargets.size()) {
      const auto& t = kImageTargets[next_image++];
      if (!offers(t.target)) continue;
      shell->read_clipboard_data(t.target, [self = shared_from_this(), t](std::optional<std::string> data) {
        // Empty data is no image: the owner offered the type but sent nothing.
        if (!data || data->empty()) return self->next();
        std::vector<std::uint8_t> bytes(data->begin(), data->end());
        auto image = normalize_clipboard_image(bytes, t.extension);
        // Image data that was sent but cannot be decoded ends the search here; the remaining types
        // are not tried.
        if (!image) return self->done(image.error());
        self->done(std::optional<ClipboardImage>(std::move(image).value()));
      });
      return;
    }
    while (next_text < kTextTargets.size()) {
      std::string target = kTextTargets[next_text++];
      if (!offers(target)) {
        // The old name stands in for the first text type alone. With UTF8_STRING and text/html on
        // offer, UTF8_STRING is read first and text/html follows if it holds no image.
        if (target != kTextTargets[0] || !offers(kLegacyUtf8Text)) continue;
        target = kLegacyUtf8Text;
      }
      const bool uri_list = target == "text/uri-list";
      shell->read_clipboard_data(target, [self = shared_from_this(), uri_list](std::optional<std::string> data) {
        if (!data || data->empty()) return self->next();
        // A file URL is parsed as the whole text, so a list has to be cut down to a single URI
        // first. A list of comments alone gives an empty string, which holds no image.
        auto found = image_from_text(uri_list ? first_uri(*data) : *data);
        if (!found) return self->next();
        if (!*found) return self->done(found->error());
        self->done(std::optional<ClipboardImage>(std::move(*found).value()));
      });
      return;
    }
    done(std::optional<ClipboardImage>());
  }
};

}  // namespace

std::optional<Result<ClipboardImage>> image_from_text(std::string_view text) {
  if (auto from_file = image_from_file_url(text)) return from_file;
  return image_from_data_url(text);
}

void read_clipboard_image(shell::Shell& shell, ClipboardImageReply done) {
  auto scan = std::make_shared<Scan>();
  scan->shell = &shell;
  scan->done = std::move(done);
  shell.read_clipboard_targets([scan](Result<std::vector<std::string>> offered) {
    if (!offered) return scan->done(Error(fmt::format(kClipboardUnavailable, offered.error().message)));
    scan->offered = std::move(offered).value();
    scan->next();
  });
}

}  // namespace tessmarch::clipboard_images

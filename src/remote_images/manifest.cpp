/*
 * Loads and saves the JSON record of cached web images and derives the extensions, media types and
 * file stems that go with them. Reading gives either the whole map or an empty one. Writing builds
 * the full JSON text before it touches the disk, so a serialization error leaves an earlier file
 * as it was. The lookup by media type expects a value already passed through
 * `normalize_content_type`.
 */
#include "remote_images/manifest.hpp"

#include <array>
#include <fstream>
#include <sstream>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "asset_access/containment.hpp"
#include "document_io/file_revision.hpp"

namespace tessmarch::remote_images {

namespace {

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

constexpr std::array<std::string_view, 11> kUrlImageExtensions{"png", "jpg",  "jpeg", "gif", "webp", "svg",
                                                               "bmp", "tif",  "tiff", "ico", "avif"};

}  // namespace

Manifest read_remote_image_manifest(const std::filesystem::path& manifest_path) {
  Manifest manifest;
  std::ifstream in(manifest_path, std::ios::binary);
  if (!in) return manifest;
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, malformed text gives a discarded value. An empty file ends up here
  // too.
  auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return manifest;
  for (const auto& [url, value] : parsed.items()) {
    // One bad entry empties the whole result, including the entries already read, so callers do
    // not get a partial map.
    if (!value.is_object()) return {};
    // The returned pointers refer to strings inside `parsed`, so they are good only while it
    // lives; the entry built below copies them.
    auto text_field = [&](const char* key) -> const std::string* {
      auto it = value.find(key);
      return it != value.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
    };
    const auto* source = text_field("sourceUrl");
    const auto* asset = text_field("assetPath");
    const auto* filename = text_field("filename");
    const auto* type = text_field("contentType");
    auto fetched = value.find("fetchedAtMs");
    // The unsigned test also turns away a negative or fractional time.
    if (!source || !asset || !filename || !type || fetched == value.end() || !fetched->is_number_unsigned())
      return {};
    manifest[url] = ManifestEntry{*source, *asset, *filename, *type, fetched->get<std::uint64_t>()};
  }
  return manifest;
}

Result<void> write_remote_image_manifest(const std::filesystem::path& assets_dir,
                                         const std::filesystem::path& manifest_path, const Manifest& manifest,
                                         files::FileSystem& fs) {
  std::string text;
  try {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    // The map yields URLs in sorted order and `ordered_json` keeps the order of insertion, so
    // equal manifests give equal text. An empty manifest is written as `{}`.
    for (const auto& [url, entry] : manifest) {
      j[url] = nlohmann::ordered_json{{"sourceUrl", entry.source_url},
                                      {"assetPath", entry.asset_path},
                                      {"filename", entry.filename},
                                      {"contentType", entry.content_type},
                                      {"fetchedAtMs", entry.fetched_at_ms}};
    }
    text = j.dump(2);
  } catch (const std::exception& e) {
    // Invalid UTF-8 in a URL or a type cannot be written as JSON text.
    return Error(fmt::format(kFailedToSerializeManifest, e.what()));
  }
  std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (auto written = asset_access::write_contained_file(assets_dir, manifest_path, bytes, fs); !written)
    return Error(fmt::format(kFailedToWriteManifest, written.error().message));
  return ok();
}

std::optional<std::string> remote_image_extension_from_url(std::string_view url) {
  // Query and fragment go first, because a slash or dot in them would mislead the searches below:
  // `/a/photo.PNG?v=1.2` gives `png`.
  url = url.substr(0, url.find_first_of("?#"));
  const auto slash = url.rfind('/');
  const auto segment = slash == std::string_view::npos ? url : url.substr(slash + 1);
  if (segment == "." || segment == "..") return std::nullopt;
  const auto dot = segment.rfind('.');
  // A dot at the start of the segment marks a hidden name, not an extension, so `.png` alone gives
  // nothing.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  auto extension = ascii_lower(segment.substr(dot + 1));
  for (auto known : kUrlImageExtensions)
    if (extension == known) return extension;
  return std::nullopt;
}

std::optional<std::string> remote_image_extension_from_content_type(std::string_view type) {
  static constexpr std::pair<std::string_view, std::string_view> kTable[] = {
      {"image/png", "png"},     {"image/jpeg", "jpg"},    {"image/jpg", "jpg"},
      {"image/gif", "gif"},     {"image/webp", "webp"},   {"image/svg+xml", "svg"},
      {"image/bmp", "bmp"},     {"image/tiff", "tiff"},   {"image/avif", "avif"},
      {"image/x-icon", "ico"},  {"image/vnd.microsoft.icon", "ico"}};
  // The comparison is exact, so `IMAGE/PNG` or `image/png; q=1` finds nothing unless normalised
  // first.
  for (const auto& [name, extension] : kTable)
    if (type == name) return std::string(extension);
  return std::nullopt;
}

std::string normalize_content_type(std::string_view value) {
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    // The whole value is checked before the cut, so a non-ASCII byte in a parameter also gives "".
    // `Image/JPEG ; q=1` passes and becomes `image/jpeg`.
    if (!(c == '\t' || (byte >= 0x20 && byte < 0x7f))) return {};
  }
  value = value.substr(0, value.find(';'));
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  return ascii_lower(value);
}

std::string cached_file_stem(std::string_view url) {
  // The same URL text gives the same 23-character stem each time, while a change in the query
  // string gives another.
  return "remote-" + document_io::sha256_hex(url).substr(0, 16);
}

}  // namespace tessmarch::remote_images

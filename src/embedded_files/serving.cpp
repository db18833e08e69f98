/*
 * Answers a request by reducing its path to a table path, asking the lookup for a few candidates
 * in turn and falling back to the entry page. The result carries the path that matched, so the
 * content type can be taken from the file actually sent and not from the URL asked for.
 */
#include "embedded_files/serving.hpp"

#include <array>
#include <cstdint>
#include <utility>

#include "platform/logging/logging.hpp"
#include "platform/text/utf8.hpp"

namespace tessmarch::embedded_files {

namespace {

constexpr char kEntryPage[] = "/index.html";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text. A malformed escape is kept as it stands: "a%20b"
    // becomes "a b", while "100%" and "%zz" come through unchanged.
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex_value(text[i + 1]);
      int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string_view extension_of(std::string_view path) {
  auto slash = path.rfind('/');
  auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = name.rfind('.');
  // A leading dot marks a hidden name, so ".env" has no extension.
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

}  // namespace

std::string decoded_request_path(std::string_view path_and_query) {
  // Cut before decoding, so that an escaped "%3F" or "%23" stays part of the path. With neither
  // mark present `end` is npos and the whole text is kept.
  auto end = path_and_query.find_first_of("?#");
  auto path = path_and_query.substr(0, end);
  // A bare "/" becomes empty here, which the caller then maps to the index page.
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return text::replace_invalid_utf8(percent_decode(path));
}

std::optional<ServedFile> serve_embedded(const FileLookup& lookup, std::string_view path_and_query) {
  std::string path = decoded_request_path(path_and_query);
  if (path.empty()) path = "index.html";
  else if (path.front() == '/') path.erase(0, 1);

  // The leading slash was taken off above so that "docs" and "/docs" build the same candidates;
  // table paths begin with one.
  const std::array<std::string, 3> candidates{"/" + path, "/" + path + ".html", "/" + path + "/index.html"};
  for (const auto& candidate : candidates)
    if (auto content = lookup(candidate)) return ServedFile{candidate, std::move(*content)};

  logging::logger("tessmarch::embedded_files")->debug("Asset `{}` not found; fallback to index.html", path);
  // Even a missing "/logo.png" is answered with the entry page, under that page's own path.
  if (auto content = lookup(kEntryPage)) return ServedFile{kEntryPage, std::move(*content)};
  return std::nullopt;
}

std::string_view mime_type_for(std::string_view path) {
  struct Type {
    std::string_view extension;
    std::string_view mime;
  };
  static constexpr Type kTypes[] = {
      {"html", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"json", "application/json"},
      {"map", "application/json"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"ico", "image/x-icon"},
      {"woff2", "font/woff2"},
      {"woff", "font/woff"},
      {"ttf", "font/ttf"},
      {"otf", "font/otf"},
      {"wasm", "application/wasm"},
      {"txt", "text/plain; charset=utf-8"},
      {"md", "text/plain; charset=utf-8"},
  };
  auto extension = extension_of(path);
  for (const auto& type : kTypes) {
    // Equal lengths keep the index below within both strings.
    if (type.extension.size() != extension.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < extension.size() && same; ++i) {
      char c = extension[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      same = c == type.extension[i];
    }
    if (same) return type.mime;
  }
  // LICENSE files and the like have no extension; they are text.
  if (extension.empty()) return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

}  // namespace tessmarch::embedded_files

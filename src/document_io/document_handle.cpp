/*
 * Converts document handles to and from tagged JSON and works out the file path a handle stands
 * for. The `kind` tag selects which fields are written or required. File URL prefixes are stripped
 * and decoded only when a path is resolved; the JSON form and the log label carry the text as it
 * was given.
 */
#include "document_io/document_handle.hpp"

#include <fmt/format.h>

#include "document_io/detail/json_fields.hpp"

namespace tessmarch::document_io {

using nlohmann::json;

void to_json(nlohmann::ordered_json& j, const DocumentHandle& handle) {
  j = nlohmann::ordered_json::object();
  if (handle.is_path()) {
    j["kind"] = "path";
    j["path"] = handle.path;
  } else {
    j["kind"] = "bookmark";
    j["bookmarkData"] = handle.bookmark_data;
    j["displayName"] = handle.display_name;
    j["lastKnownPath"] = handle.last_known_path;
  }
}

void from_json(const json& j, DocumentHandle& handle) {
  if (!j.is_object()) detail::refuse_type(j, "internally tagged enum DocumentHandle");
  const auto& tag = detail::required_field(j, "kind");
  if (!tag.is_string()) detail::refuse_type(tag, "variant identifier");
  const auto kind = tag.get<std::string>();
  // Built apart and moved over at the end, so a refused field leaves the caller's handle
  // unchanged.
  DocumentHandle out;
  if (kind == "path") {
    out.kind = DocumentHandle::Kind::kPath;
    out.path = detail::string_field(j, "path");
  } else if (kind == "bookmark") {
    out.kind = DocumentHandle::Kind::kBookmark;
    out.bookmark_data = detail::string_field(j, "bookmarkData");
    out.display_name = detail::string_field(j, "displayName");
    out.last_known_path = detail::string_field(j, "lastKnownPath");
  } else {
    detail::refuse(fmt::format("unknown variant `{}`, expected `path` or `bookmark`", kind));
  }
  handle = std::move(out);
}

namespace {
// Gives 0 to 15, or -1 for a byte that is no hex digit.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string decode_file_url_path(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '%') {
      out.push_back(text[i++]);
      continue;
    }
    // True when fewer than two bytes follow the percent sign: in `ab%4`, i is 2 and the size 4, so
    // `%4` is copied unchanged.
    if (i + 2 >= text.size()) {
      // A "%" at the end, or with one byte after it, stays as it is.
      out.append(text.substr(i));
      break;
    }
    int hi = hex_value(text[i + 1]);
    int lo = hex_value(text[i + 2]);
    if (hi >= 0 && lo >= 0) {
      // `%2F` gives 2 * 16 + 15 = 47, a slash. Bytes are joined without a UTF-8 check, so a
      // multi-byte character is rebuilt from its separate escapes.
      out.push_back(static_cast<char>(hi * 16 + lo));
    } else {
      out.append(text.substr(i, 3));
    }
    i += 3;
  }
  return out;
}

std::filesystem::path resolve_handle(const DocumentHandle& handle) {
  if (!handle.is_path()) return handle.last_known_path;
  std::string_view path = handle.path;
  constexpr std::string_view kLocalhost = "file://localhost";
  constexpr std::string_view kFile = "file://";
  if (path.starts_with(kLocalhost)) return decode_file_url_path(path.substr(kLocalhost.size()));
  if (path.starts_with(kFile)) return decode_file_url_path(path.substr(kFile.size()));
  // A plain path is not decoded, so a percent sign in a file name keeps its meaning.
  return std::string(path);
}

std::string handle_log_label(const DocumentHandle& handle) {
  return handle.is_path() ? handle.path : handle.last_known_path;
}

}  // namespace tessmarch::document_io

// How a document file is named across the bridge: by its path, or by a platform
// bookmark with the path where the file was last seen.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tessmarch::document_io {

inline constexpr char kBookmarksUnsupported[] = "Bookmarks are only supported on iOS";

struct DocumentHandle {
  enum class Kind { kPath, kBookmark };
  Kind kind = Kind::kPath;
  std::string path;  // kPath
  std::string bookmark_data;  // kBookmark, with the two below
  std::string display_name;
  std::string last_known_path;

  static DocumentHandle from_path(std::string path) {
    DocumentHandle h;
    h.path = std::move(path);
    return h;
  }
  bool is_path() const { return kind == Kind::kPath; }
  friend bool operator==(const DocumentHandle&, const DocumentHandle&) = default;
};

// The written form: keys `kind`, then the variant's fields in their order.
void to_json(nlohmann::ordered_json& j, const DocumentHandle& handle);
// Throws std::invalid_argument with the reader's message ("missing field `path`",
// "unknown variant `x`, expected `path` or `bookmark`", "invalid type: ...").
void from_json(const nlohmann::json& j, DocumentHandle& handle);

// The path a handle names: a `file://localhost` or `file://` form percent-decoded,
// a bookmark's last known path. Never fails; the file work that follows does.
std::filesystem::path resolve_handle(const DocumentHandle& handle);

// Byte-wise percent-decoding; a malformed escape stays as it is.
std::string decode_file_url_path(std::string_view text);

// How a read names the document in the log: the path as received, or a bookmark's
// last known path.
std::string handle_log_label(const DocumentHandle& handle);

}  // namespace tessmarch::document_io

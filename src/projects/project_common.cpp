/*
 * Classifies and splits project file names, resolves references written in sessions, and reads
 * metadata under a size limit. Reading goes through a fixed chain: the path is checked without
 * following links, opened, checked again by descriptor, read and then tested for UTF-8. The search
 * for a matching session builds on all of this: it derives the session's name from the document,
 * reads and parses it, and resolves each listed path until one equals the document. Failures are
 * returned as display text, with path bytes that are not UTF-8 replaced.
 */
#include "projects/project_common.hpp"

#include <cerrno>

#include <fmt/format.h>

#include "asset_access/folder_names.hpp"
#include "platform/text/utf8.hpp"
#include "projects/json_text.hpp"
#include "projects/path_order.hpp"

namespace tessmarch::projects {

namespace {

constexpr std::string_view kSessionSuffix = ".session.json";

bool ordinary(std::string_view name) { return !name.empty() && name != "/" && name != "." && name != ".."; }

bool ascii_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

// Components are used, so "/p/a.md/" still gives "a.md". A path ending in ".." or consisting of
// the root alone has no name.
std::string final_name(const std::filesystem::path& path) {
  auto parts = path_components(path.native());
  if (parts.empty() || !ordinary(parts.back())) return {};
  return std::string(parts.back());
}

// Plain concatenation: an empty folder leaves the name relative, and a name starting with '/' does
// not replace the folder as the `/` operator of std::filesystem::path would.
std::filesystem::path join_name(const std::filesystem::path& folder, std::string_view name) {
  std::string out = folder.native();
  if (!out.empty() && !out.ends_with('/')) out += '/';
  out += name;
  return std::filesystem::path(std::move(out));
}

bool is_markdown_file(const std::filesystem::path& path) {
  auto name = final_name(path);
  auto dot = name.rfind('.');
  // A dot at the start opens a hidden name, not an extension, so ".md" alone is not Markdown.
  if (dot == std::string::npos || dot == 0) return false;
  return ascii_iequal(std::string_view(name).substr(dot + 1), "md");
}

bool is_session_file(const std::filesystem::path& path) {
  const std::string& text = path.native();
  return text.size() >= kSessionSuffix.size() &&
         ascii_iequal(std::string_view(text).substr(text.size() - kSessionSuffix.size()), kSessionSuffix);
}

Result<SplitName> split_project_file_name(const std::filesystem::path& path) {
  auto name = final_name(path);
  if (name.empty() || !text::is_valid_utf8(name)) return Error(kInvalidFilename);
  // Tested before the general rule, so that "board.session.json" splits into "board" and
  // ".session.json", not into "board.session" and ".json". The suffix is cut from the name itself
  // and keeps its letter case.
  if (is_session_file(path) && name.size() >= kSessionSuffix.size()) {
    auto cut = name.size() - kSessionSuffix.size();
    return SplitName{name.substr(0, cut), name.substr(cut)};
  }
  auto dot = name.rfind('.');
  if (dot == std::string::npos) return Error(kMissingFileExtension);
  return SplitName{name.substr(0, dot), name.substr(dot)};
}

bool path_exists_no_follow(files::FileSystem& fs, const std::filesystem::path& path) {
  // A NUL would cut the path short and ask about another file.
  if (path.native().find('\0') != std::string::npos) return false;
  return files::exists_no_follow(fs, path);
}

// Backslashes count as separators, and a relative reference starts from the folder of `base_file`.
// The result is canonical when the file system can resolve it; otherwise it is only cleaned up
// lexically, so a reference to a missing file still yields a path. One holding a NUL is never sent
// to the file system.
std::filesystem::path resolve_project_reference(files::FileSystem& fs, const std::filesystem::path& base_file,
                                                std::string_view reference) {
  std::string ref(reference);
  for (auto& c : ref)
    if (c == '\\') c = '/';
  std::filesystem::path joined = ref.starts_with('/') ? std::filesystem::path(ref) : join_name(parent_of(base_file), ref);
  if (ref.find('\0') == std::string::npos) {
    if (auto canonical = fs.canonical(joined)) return *canonical;
  }
  return normalize_path_lexically(joined);
}

std::filesystem::path project_asset_folder(const std::filesystem::path& document) {
  return join_name(join_name(parent_of(document), asset_access::kAssetsFolderName),
                   asset_access::document_asset_folder_name_from_path(document));
}

std::string io_error_text(const files::IoError& error) {
  return fmt::format("{} (os error {})", error.message, error.code);
}

Result<void> check_not_symlink(files::FileSystem& fs, const std::filesystem::path& path, FileKind kind) {
  if (path.native().find('\0') != std::string::npos)
    return Error(fmt::format(kCannotInspect, display_path(path), io_error_text(files::io_error(EINVAL))));
  // Links are not followed, so a link shows up as its own kind and fails the comparison below,
  // even if it points to a file of the wanted kind.
  auto st = fs.stat(path, files::Follow::kNoLinks);
  if (!st) return Error(fmt::format(kCannotInspect, display_path(path), io_error_text(st.error())));
  auto want = kind == FileKind::kFolder ? files::FileKind::kDirectory : files::FileKind::kRegular;
  if (st->kind != want)
    return Error(fmt::format(kExpectedRegular, kind == FileKind::kFolder ? "folder" : "file", display_path(path)));
  return ok();
}

Result<std::string> read_project_metadata(files::FileSystem& fs, const std::filesystem::path& path) {
  if (auto checked = check_not_symlink(fs, path, FileKind::kFile); !checked) return checked.error();
  auto cannot_read = [&](const files::IoError& e) {
    return Error(fmt::format(kCannotRead, display_path(path), io_error_text(e)));
  };
  files::OpenMode mode;
  // The path may have been replaced by a link since the check above, so the open refuses links as
  // well.
  mode.no_follow = true;
  auto fd = fs.open(path, mode);
  if (!fd) return cannot_read(fd.error());
  files::FdGuard guard(fs, *fd);
  auto st = fs.stat_fd(*fd);
  if (!st) return Error(io_error_text(st.error()));
  // What was opened decides, not what the path named a moment before.
  if (st->kind != files::FileKind::kRegular) return Error(fmt::format(kExpectedRegular, "file", display_path(path)));
  std::string text;
  if (is_markdown_file(path)) {
    auto all = files::read_all(fs, *fd, static_cast<std::size_t>(st->size));
    if (!all) return cannot_read(all.error());
    text = std::move(*all);
  } else {
    if (st->size > kMaxMetadataBytes) return Error(fmt::format(kMetadataTooLarge, display_path(path)));
    // A file that grows meanwhile is read one byte past the limit at most.
    text.resize(static_cast<std::size_t>(st->size) + 1);
    std::size_t used = 0;
    for (;;) {
      // The buffer starts one byte larger than the reported size, so an unchanged file leaves room
      // for the read that returns 0. A 10-byte file starts with 11; if growth fills it, the next
      // size is 23, and so on up to the limit plus one.
      if (used == text.size()) {
        if (used > kMaxMetadataBytes) break;
        text.resize(std::min<std::size_t>(used * 2 + 1, kMaxMetadataBytes + 1));
      }
      auto n = fs.read(*fd, std::span<char>(text.data() + used, text.size() - used));
      if (!n) return cannot_read(n.error());
      if (*n == 0) break;
      used += *n;
    }
    text.resize(used);
    // Reaching the extra byte proves that the file is over the limit, even though its size passed
    // when it was opened.
    if (used > kMaxMetadataBytes) return Error(fmt::format(kMetadataTooLarge, display_path(path)));
  }
  if (!text::is_valid_utf8(text))
    return Error(fmt::format(kCannotRead, display_path(path), kNotUtf8));
  return text;
}

std::filesystem::path session_path_of(const std::filesystem::path& path) {
  auto name = final_name(path);
  auto dot = name.rfind('.');
  // Only the last extension goes: "a.b.md" gives "a.b.session.json". A name whose only dot is the
  // first character is kept whole.
  std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  return join_name(parent_of(path), stem + ".session.json");
}

// Three outcomes: no session when the file is absent, of another type or does not list the
// document; an error when it cannot be read or parsed, or is of our type but has a wrong version
// or no list; otherwise its path. References resolve to canonical paths where possible, so
// `document` should be canonical too.
Result<std::optional<std::filesystem::path>> read_matching_session(files::FileSystem& fs,
                                                                   const std::filesystem::path& document) {
  using None = std::optional<std::filesystem::path>;
  auto candidate = session_path_of(document);
  if (!path_exists_no_follow(fs, candidate)) return None{};
  auto text = read_project_metadata(fs, candidate);
  if (!text) return text.error();
  auto value = parse_json_text(*text);
  if (!value) return Error(fmt::format(kInvalidMatchingSession, display_path(candidate), value.error().message));
  if (!value->is_object()) return None{};
  auto type = value->find("type");
  if (type == value->end() || !type->is_string() || type->get_ref<const std::string&>() != kSessionType)
    return None{};
  auto version = value->find("version");
  // Only the integer 1 passes; 1.0 is stored as a float and is refused.
  bool version_one = version != value->end() &&
                     ((version->is_number_unsigned() && version->get<std::uint64_t>() == 1) ||
                      (version->is_number_integer() && version->get<std::int64_t>() == 1));
  if (!version_one) return Error(kUnsupportedMatchingSessionVersion);
  auto list = value->find("files");
  if (list == value->end() || !list->is_array()) return Error(kMatchingSessionWithoutFiles);
  for (const auto& element : *list) {
    // Malformed elements are passed over, since one good element naming the document is enough for
    // a match.
    if (!element.is_object()) continue;
    auto path = element.find("path");
    if (path == element.end() || !path->is_string()) continue;
    if (same_path(resolve_project_reference(fs, candidate, path->get_ref<const std::string&>()), document))
      return None{candidate};
  }
  return None{};
}

}  // namespace tessmarch::projects

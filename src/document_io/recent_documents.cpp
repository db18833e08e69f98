/*
 * Restores access to the recent documents from a small JSON record and writes that record back.
 * The text becomes a list of handles, taken from the current form first and from the older single
 * path after it. Each handle is then granted in the scopes, and only a non-empty list leads to a
 * rewrite. A missing, unreadable or unparsable file ends the restore early and stays as it is.
 */
#include "document_io/recent_documents.hpp"

#include <stdexcept>

#include "app_config/app_context.hpp"
#include "document_io/detail/json_fields.hpp"
#include "document_io/file_content.hpp"
#include "document_io/scopes.hpp"
#include "platform/paths.hpp"

namespace tessmarch::document_io {

using nlohmann::json;

namespace {

bool is_blank(std::string_view text) {
  return text.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos;
}

struct CurrentRecord {
  std::optional<DocumentHandle> handle;
  std::optional<std::vector<DocumentHandle>> handles;
};

// Both fields optional, null counting as absent; throws on a field of the wrong form.
CurrentRecord read_current(const json& record) {
  if (!record.is_object()) detail::refuse_type(record, "struct RecentFileRecord");
  CurrentRecord out;
  if (auto it = record.find("handle"); it != record.end() && !it->is_null()) out.handle = it->get<DocumentHandle>();
  if (auto it = record.find("handles"); it != record.end() && !it->is_null()) {
    if (!it->is_array()) detail::refuse_type(*it, "a sequence");
    out.handles = it->get<std::vector<DocumentHandle>>();
  }
  return out;
}

std::vector<DocumentHandle> from_legacy_path(const json& record) {
  // A path of nothing but whitespace counts as no document; any other text is used untrimmed.
  auto it = record.find("path");
  if (it == record.end() || !it->is_string() || is_blank(it->get_ref<const std::string&>())) return {};
  return {DocumentHandle::from_path(it->get<std::string>())};
}

}  // namespace

std::vector<DocumentHandle> recent_documents_from_text(std::string_view text) {
  json record;
  try {
    record = detail::parse_strict(text);
  } catch (const std::exception&) {
    return {};
  }
  try {
    auto current = read_current(record);
    // A list that is present wins even when empty: with "handles" as [] the answer is no
    // documents, whatever "handle" or "path" say.
    if (current.handles) return *current.handles;
    if (current.handle) return {*current.handle};
    return from_legacy_path(record);
  } catch (const std::exception&) {
    // Not the current form: perhaps the oldest, a single `path`.
    if (!record.is_object()) return {};
    // A record with "handles" set to 5 and a usable "path" throws in read_current and ends here,
    // so the path still counts.
    return from_legacy_path(record);
  }
}

std::string recent_file_text(const std::vector<DocumentHandle>& handles) {
  nlohmann::ordered_json out;
  // Repeats the front of the list; the empty case needs its own branch because front() on an empty
  // vector is undefined.
  out["handle"] = handles.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(handles.front());
  out["handles"] = handles;
  return out.dump();
}

void restore_recent_document_scopes_from(const shell::AppHandle& app, const std::filesystem::path& file,
                                         files::FileSystem& fs) {
  if (!fs.stat(file, files::Follow::kLinks)) return;
  auto text = read_file_content(file, fs);
  if (!text) return;
  auto handles = recent_documents_from_text(*text);
  // Returning before the rewrite keeps a file that yields no documents from being replaced by an
  // empty record.
  if (handles.empty()) return;
  for (const auto& handle : handles) allow_path_in_scopes(app, resolve_handle(handle));
  // Rewritten in the current form, which converts an older one; a failed write
  // leaves the old file, which still reads.
  (void)write_file_content(file, recent_file_text(handles), fs);
}

void restore_recent_document_scopes(shell::AppHandle& app) {
  auto folder = paths::app_data_dir(app_config::kIdentifier);
  if (!folder) return;
  restore_recent_document_scopes_from(app, *folder / kRecentFileName);
}

}  // namespace tessmarch::document_io

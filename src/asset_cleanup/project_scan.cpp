/*
 * Collects the evidence that media files are in use, as normalised paths from the caller and
 * file-name tokens from texts. The document's folder is listed once, its names are sorted into
 * placeholders, siblings and JSON files, and those that belong to the document are then read. A
 * failure to list or read, or a needed file that is only a placeholder, ends the scan with an
 * error instead of a smaller set of references. Manifest copies are added to the finished set
 * afterwards, one board at a time.
 */
#include "asset_cleanup/project_scan.hpp"

#include <fmt/format.h>

#include "asset_access/folder_names.hpp"
#include "document_io/file_content.hpp"
#include "document_io/path_names.hpp"
#include "platform/files/file_system.hpp"
#include "remote_images/manifest.hpp"

namespace tessmarch::asset_cleanup {

namespace fsys = std::filesystem;

namespace {

// Only `text` is folded, and only its ASCII letters, so `suffix` must be given in lower case.
bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  auto tail = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

bool is_markdown_name(std::string_view name) {
  const auto dot = name.rfind('.');
  // "a.md" has its dot at 1 and 4 - 1 - 1 = 2 bytes after it. A bare ".md" is refused because its
  // dot is at 0.
  return dot != std::string_view::npos && dot != 0 && name.size() - dot - 1 == 2 &&
         ends_with_ignoring_case(name, ".md");
}

void add_tokens(ProjectReferences& refs, std::string_view text) {
  // The text is brought to key form first, since the names are later looked up by the key of an
  // asset's file name.
  collect_file_name_tokens(reference_key(text), refs.names);
}

}  // namespace

bool is_project_json_name(const std::vector<std::string>& stems, std::string_view name) {
  // Session files count whatever their stem. Other names need only begin with a stem, so "plan"
  // takes in "plan.fr.json" and also "planner.json"; a match too many can only keep more files.
  if (ends_with_ignoring_case(name, ".session.json")) return true;
  for (const auto& stem : stems)
    if (name.starts_with(stem)) return true;
  return false;
}

// Works on parsed values, so escapes are already resolved and a name written with them is still
// found. Numbers, booleans and nulls add nothing. The line feed keeps neighbouring strings from
// running together into one file name, because tokens stop at it.
void collect_json_strings(const nlohmann::json& value, std::string& out) {
  if (value.is_string()) {
    out += value.get_ref<const std::string&>();
    out += '\n';
  } else if (value.is_array()) {
    for (const auto& element : value) collect_json_strings(element, out);
  } else if (value.is_object()) {
    for (const auto& [key, member] : value.items()) {
      out += key;
      out += '\n';
      collect_json_strings(member, out);
    }
  }
}

Result<std::string> read_project_file_for_scan(const fsys::path& path) {
  auto st = files::real_file_system().stat(path, files::Follow::kLinks);
  if (!st) return Error(fmt::format("Cannot inspect project file {}: {}", path.string(), st.error().message));
  // Checked before reading, so an oversized file is not loaded; one of exactly the limit is
  // accepted.
  if (st->size > kMaxProjectFileBytes) return Error(fmt::format("Project file is too large to check: {}", path.string()));
  auto text = document_io::read_file_content(path);
  if (!text) return Error(fmt::format("Cannot read project file {}: {}", path.string(), text.error().message));
  return std::move(text).value();
}

Result<ProjectReferences> scan_project_references(const fsys::path& document_path,
                                                  const std::vector<std::string>& referenced_paths,
                                                  const std::vector<std::string>& reference_texts) {
  ProjectReferences refs;
  for (const auto& path : referenced_paths)
    if (auto normal = normalize_reference_path(reference_key(path))) refs.paths.insert(*normal);

  std::vector<std::string> project_texts;
  if (auto folder = document_io::lexical_parent(document_path)) {
    // A document given by its bare name has an empty parent, which cannot be listed, so "." stands
    // in. Joining the empty parent with a name below still gives a usable relative path.
    const auto listed_folder = folder->empty() ? fsys::path(".") : *folder;
    auto names = files::real_file_system().list_dir(listed_folder);
    if (!names)
      return Error(fmt::format("Cannot list the project folder {}: {}", listed_folder.string(), names.error().message));
    const auto current = asset_access::document_asset_folder_name_from_path(document_path);
    std::vector<std::string> placeholders, siblings, jsons;
    for (const auto& raw : *names) {
      const auto name = document_io::lossy_utf8(raw);
      // ".a.md.icloud" is 12 bytes long, so 12 - 8 = 4 bytes from position 1 give "a.md". A file
      // called just ".icloud" is not taken for a placeholder.
      if (name.size() > 7 && name.front() == '.' && name.ends_with(".icloud"))
        placeholders.push_back(name.substr(1, name.size() - 8));
      else if (is_markdown_name(name) && asset_access::document_asset_folder_name_from_path(name) == current)
        siblings.push_back(name);
      else if (ends_with_ignoring_case(name, ".json"))
        jsons.push_back(name);
    }
    std::vector<std::string> stems;
    for (const auto& name : siblings) stems.push_back(name.substr(0, name.size() - 3));
    // Judged only after the whole listing is sorted, because a placeholder may be listed before
    // the sibling whose stem makes it relevant.
    for (const auto& stands_for : placeholders) {
      const bool needed =
          (ends_with_ignoring_case(stands_for, ".md") &&
           asset_access::document_asset_folder_name_from_path(stands_for) == current) ||
          (ends_with_ignoring_case(stands_for, ".json") && is_project_json_name(stems, stands_for));
      if (needed) return Error(fmt::format("A project file is not downloaded yet: {}", "." + stands_for + ".icloud"));
    }
    for (const auto& name : siblings) {
      auto text = read_project_file_for_scan(*folder / name);
      if (!text) return text.error();
      project_texts.push_back(std::move(text).value());
    }
    for (const auto& name : jsons) {
      if (!is_project_json_name(stems, name)) continue;
      auto text = read_project_file_for_scan(*folder / name);
      if (!text) return text.error();
      // With exceptions turned off, broken JSON comes back as a discarded value. Its raw text is
      // then searched, so the names in it still count.
      auto parsed = nlohmann::json::parse(*text, nullptr, false);
      if (parsed.is_discarded()) {
        project_texts.push_back(std::move(text).value());
      } else {
        std::string strings;
        collect_json_strings(parsed, strings);
        project_texts.push_back(std::move(strings));
      }
    }
  }
  for (const auto& text : reference_texts) add_tokens(refs, text);
  for (const auto& text : project_texts) add_tokens(refs, text);
  return refs;
}

void add_remote_image_copies(ProjectReferences& refs, const fsys::path& board_folder) {
  const auto manifest = remote_images::read_remote_image_manifest(board_folder / remote_images::kRemoteImagesFolderName /
                                                                  remote_images::kManifestFileName);
  // Only the path of the stored copy matters here; the URL is not used. Paths that do not
  // normalise are passed over.
  for (const auto& [url, entry] : manifest)
    if (auto normal = normalize_reference_path(reference_key(entry.asset_path))) refs.paths.insert(*normal);
}

}  // namespace tessmarch::asset_cleanup

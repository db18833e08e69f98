/*
 * Works out what duplicating a Markdown document or a session involves: which files and folders
 * are copied, under which free name, and how old document paths map to new ones. The source is
 * resolved to its documents first; then copy suffixes are tried in turn, each with a pass that
 * tests names only and, if nothing collides, a second pass that reads the texts. The chosen
 * attempt supplies the entries and the document map. Other spellings of the same documents, from
 * the caller's known paths and from the session texts, are added to that map last, because they
 * are found by looking up the canonical paths already in it.
 */
#include "projects/project_files.hpp"

#include <set>

#include <fmt/format.h>

#include "platform/text/unicode_text.hpp"
#include "projects/json_text.hpp"
#include "projects/project_common.hpp"
#include "story_map_store/sidecar_path.hpp"

namespace tessmarch::projects {

namespace fsys = std::filesystem;
using json = nlohmann::json;

namespace {

using DocumentSet = std::set<fsys::path, PathLess>;

// Attempt 1 gives " copy", attempt 2 gives " copy 2".
std::string copy_suffix(int attempt) { return attempt == 1 ? std::string(" copy") : fmt::format(" copy {}", attempt); }

// The suffix goes between stem and extension: "/p/board.md" becomes "/p/board copy.md", and
// "/p/board.session.json" becomes "/p/board copy.session.json".
fsys::path copy_of(const fsys::path& file, const SplitName& split, const std::string& suffix) {
  return join_name(parent_of(file), split.stem + suffix + split.suffix);
}

bool is_integer_one(const json& v) {
  return (v.is_number_unsigned() && v.get<std::uint64_t>() == 1) ||
         (v.is_number_integer() && v.get<std::int64_t>() == 1);
}

// The documents a session source lists, in path order.
Result<DocumentSet> session_documents(files::FileSystem& fs, const fsys::path& session) {
  auto text = read_project_metadata(fs, session);
  if (!text) return text.error();
  auto value = parse_json_text(*text);
  if (!value) return Error(fmt::format(kInvalidSession, display_path(session), value.error().message));
  const json& v = *value;
  auto type = v.is_object() ? v.find("type") : v.end();
  auto version = v.is_object() ? v.find("version") : v.end();
  if (!v.is_object() || type == v.end() || !type->is_string() || type->get_ref<const std::string&>() != kSessionType ||
      version == v.end() || !is_integer_one(*version))
    return Error(fmt::format(kUnsupportedSession, display_path(session)));
  auto list = v.find("files");
  if (list == v.end() || !list->is_array()) return Error(kSessionWithoutFiles);
  // The limit applies to the elements as listed, before repeated documents collapse in the set.
  if (list->empty() || list->size() > kMaxSessionDocuments) return Error(kSessionDocumentCount);
  DocumentSet documents;
  for (const auto& element : *list) {
    auto path = element.is_object() ? element.find("path") : element.end();
    // Unlike the search for a matching session, one bad element refuses the whole session, since
    // skipping it would leave a document out of the copy.
    if (!element.is_object() || path == element.end() || !path->is_string()) return Error(kInvalidSessionDocumentPath);
    const auto& text_path = path->get_ref<const std::string&>();
    // A NUL would cut the path short at the file calls and name another file.
    if (text::trim_white_space(text_path).empty() || text_path.find('\0') != std::string::npos)
      return Error(kInvalidSessionDocumentPath);
    auto document = resolve_project_reference(fs, session, text_path);
    if (!is_markdown_file(document)) return Error(kSessionsOnlyMarkdown);
    // Checked as the session names it: the resolved path has every link followed
    // already, and a listed link must be refused, not duplicated as its target.
    std::string slashed = text_path;
    for (auto& c : slashed)
      if (c == '\\') c = '/';
    const auto listed = slashed.starts_with('/') ? fsys::path(slashed) : join_name(parent_of(session), slashed);
    if (auto checked = check_not_symlink(fs, listed, FileKind::kFile); !checked) return checked.error();
    if (auto checked = check_not_symlink(fs, document, FileKind::kFile); !checked) return checked.error();
    // References that resolve to the same path take one place, so a document listed twice is
    // copied once.
    documents.insert(document);
  }
  return documents;
}

// What stays the same across attempts. `split` belongs to `canonical`; `matching_session` is set
// only for a Markdown source, since a session source is itself the session to copy.
struct Source {
  fsys::path canonical;
  SplitName split;
  DocumentSet documents;
  std::optional<fsys::path> matching_session;
};

// The outcome for one suffix. A collision is not an error: it sends the caller on to the next
// number.
struct Attempt {
  fsys::path target;
  std::vector<DuplicateEntry> entries;
  PathMap documents;
  bool collision = false;
};

// One attempt with the copy suffix of `n`. Without `read`, the entries carry paths
// only: the existence tests run for every attempt, the texts are read only for
// the attempt that is kept.
Result<Attempt> build_attempt(files::FileSystem& fs, const Source& source, int n, bool read) {
  const auto suffix = copy_suffix(n);
  Attempt a;
  a.target = copy_of(source.canonical, source.split, suffix);
  a.collision = path_exists_no_follow(fs, a.target);
  auto add = [&](const fsys::path& from, const fsys::path& to, bool directory) -> Result<void> {
    if (read) return add_plan_entry(fs, a.entries, from, to, directory);
    // The same rules as add_plan_entry, without touching the disk: a repeated pair is accepted
    // silently, while a second source for a taken target is refused.
    for (const auto& e : a.entries) {
      if (same_path(e.source, from) && same_path(e.target, to)) return ok();
    }
    for (const auto& e : a.entries) {
      if (same_path(e.target, to)) return Error(fmt::format(kSameDestination, display_path(to)));
    }
    a.entries.push_back({from, to, directory, std::nullopt, std::nullopt});
    return ok();
  };
  for (const auto& d : source.documents) {
    fsys::path copy;
    // The source document takes the target computed above; the other documents of a session are
    // split by their own names and get the same suffix, so the whole set carries one number.
    if (same_path(d, source.canonical)) {
      copy = a.target;
    } else {
      auto split = split_project_file_name(d);
      if (!split) return split.error();
      copy = copy_of(d, *split, suffix);
    }
    const auto side = story_map_store::story_map_sidecar_path(d);
    const auto assets = project_asset_folder(d);
    const auto copy_assets = project_asset_folder(copy);
    // Everything the copy could own must be free, including the session name beside it, even when
    // no session is to be copied. Once one name is taken the remaining tests are skipped, but the
    // entries are still built so that errors in them come out.
    if (!a.collision) {
      a.collision = path_exists_no_follow(fs, copy) ||
                    path_exists_no_follow(fs, story_map_store::story_map_sidecar_path(copy)) ||
                    (!same_path(assets, copy_assets) && path_exists_no_follow(fs, copy_assets)) ||
                    path_exists_no_follow(fs, session_path_of(copy));
    }
    if (auto added = add(d, copy, false); !added) return added.error();
    // The side file and the asset folder are optional: they get an entry only when they exist.
    if (path_exists_no_follow(fs, side)) {
      if (auto added = add(side, story_map_store::story_map_sidecar_path(copy), false); !added) return added.error();
    }
    if (path_exists_no_follow(fs, assets)) {
      if (auto added = add(assets, copy_assets, true); !added) return added.error();
    }
    a.documents[d] = copy;
  }
  // Here the source is not among the documents, so it needs an entry of its own to the target.
  if (is_session_file(source.canonical)) {
    if (auto added = add(source.canonical, a.target, false); !added) return added.error();
  }
  if (source.matching_session) {
    if (auto added = add(*source.matching_session, session_path_of(a.target), false); !added) return added.error();
  }
  return a;
}

}  // namespace

Result<void> add_plan_entry(files::FileSystem& fs, std::vector<DuplicateEntry>& entries, const fsys::path& source,
                            const fsys::path& target, bool directory) {
  for (const auto& e : entries) {
    // This comes before any read, so a repeated pair costs nothing and keeps the text first read.
    if (same_path(e.source, source) && same_path(e.target, target)) return ok();
  }
  for (const auto& e : entries) {
    if (same_path(e.target, target)) return Error(fmt::format(kSameDestination, display_path(target)));
  }
  DuplicateEntry entry{source, target, directory, std::nullopt, std::nullopt};
  if (directory) {
    if (auto checked = check_not_symlink(fs, source, FileKind::kFolder); !checked) return checked.error();
  } else {
    auto text = read_project_metadata(fs, source);
    if (!text) return text.error();
    // Both texts start out equal. The copy must come before the move, which may leave `*text`
    // empty.
    entry.content = *text;
    entry.original = std::move(*text);
  }
  entries.push_back(std::move(entry));
  return ok();
}

// Walks the whole session value and adds, for each reference to a document being copied, the path
// as the session spells it. Recursion is as deep as the value is nested, so the value should come
// from parse_json_text, which bounds the depth.
void collect_session_aliases(files::FileSystem& fs, const json& value, const fsys::path& session_file,
                             PathMap& documents, std::string_view parent_key) {
  if (value.is_array()) {
    // Arrays hand on the key they were found under, so an object inside "files": [...] still sees
    // "files" as its parent and its "path" is recognised.
    for (const auto& element : value) collect_session_aliases(fs, element, session_file, documents, parent_key);
    return;
  }
  if (!value.is_object()) return;
  for (const auto& [key, v] : value.items()) {
    std::optional<std::string> reference;
    if (key == "documentKey" && v.is_string() && v.get_ref<const std::string&>().starts_with("path:")) {
      // Drops the five characters of "path:", so "path:docs/a.md" refers to "docs/a.md".
      reference = v.get_ref<const std::string&>().substr(5);
    } else if ((key == "sourceDocumentPath" || key == "documentPath") && v.is_string()) {
      reference = v.get<std::string>();
    } else if (parent_key == "files" && key == "path" && v.is_string()) {
      reference = v.get<std::string>();
    } else {
      collect_session_aliases(fs, v, session_file, documents, key);
      continue;
    }
    // The lookup uses the resolved path, but the key added below is only normalised. With a
    // session in /p and /q a link to /r, "../q/a.md" is found as "/r/a.md" and adds "/q/a.md" with
    // the same copy.
    auto found = documents.find(resolve_project_reference(fs, session_file, *reference));
    if (found == documents.end()) continue;
    auto copy = found->second;
    std::string slashed = *reference;
    for (auto& c : slashed)
      if (c == '\\') c = '/';
    // Joined before it is normalised: normalising a relative "../x" first would
    // drop its ".." and name a file in the session's own folder.
    fsys::path joined = slashed.starts_with('/') ? fsys::path(slashed) : join_name(parent_of(session_file), slashed);
    documents[normalize_path_lexically(joined)] = copy;
  }
}

Result<DuplicatePlan> plan(files::FileSystem& fs, const fsys::path& path, const std::vector<std::string>& known_paths) {
  // Must come before the path is made canonical, which would follow a link and hide it from this
  // check.
  if (auto checked = check_not_symlink(fs, path, FileKind::kFile); !checked) return checked.error();
  fsys::path absolute = path;
  if (!path.native().starts_with('/')) {
    auto working = fs.canonical(".");
    if (!working) return Error(io_error_text(working.error()));
    absolute = join_name(*working, path.native());
  }
  DuplicatePlan out;
  // The path as the caller named it, cleaned up without resolving links. It can differ from
  // `source.canonical`, from which the names of the copies are built, when a folder on the way is
  // a link.
  out.source_path = normalize_path_lexically(absolute);
  auto canonical = fs.canonical(path);
  if (!canonical) return Error(io_error_text(canonical.error()));
  Source source;
  source.canonical = *canonical;
  const bool markdown = is_markdown_file(source.canonical);
  if (!markdown && !is_session_file(source.canonical)) return Error(kChooseProjectFile);
  if (markdown) {
    source.documents.insert(source.canonical);
    auto session = read_matching_session(fs, source.canonical);
    if (!session) return session.error();
    source.matching_session = *session;
  } else {
    auto documents = session_documents(fs, source.canonical);
    if (!documents) return documents.error();
    source.documents = std::move(*documents);
  }
  auto split = split_project_file_name(source.canonical);
  if (!split) return split.error();
  source.split = std::move(*split);

  std::optional<Attempt> chosen;
  for (int n = 1; n <= kMaxCopyAttempts && !chosen; ++n) {
    // The pass without reading finds taken names cheaply: if " copy" and " copy 2" exist, texts
    // are read only for " copy 3".
    auto dry = build_attempt(fs, source, n, false);
    if (!dry) {
      // This attempt ends the plan: answer what reading it in full answers first.
      auto full = build_attempt(fs, source, n, true);
      if (!full) return full.error();
      return dry.error();
    }
    if (dry->collision) continue;
    auto full = build_attempt(fs, source, n, true);
    if (!full) return full.error();
    // The disk may have changed between the two passes; a collision now means
    // the same as it would have a moment ago.
    if (full->collision) continue;
    chosen = std::move(*full);
  }
  if (!chosen) {
    // Every attempt collided; the texts of the first would still have refused.
    auto full = build_attempt(fs, source, 1, true);
    if (!full) return full.error();
    return Error(kNoFreeCopyName);
  }

  out.target_path = chosen->target;
  out.known_paths = known_paths;
  out.documents = std::move(chosen->documents);
  out.entries = std::move(chosen->entries);
  for (const auto& known : known_paths) {
    // Known paths that hold a NUL or cannot be resolved get no alias, but they remain in
    // `known_paths` as given.
    if (known.find('\0') != std::string::npos) continue;
    auto resolved = fs.canonical(known);
    if (!resolved) continue;
    auto found = out.documents.find(*resolved);
    if (found == out.documents.end()) continue;
    auto copy = found->second;
    // The key is the caller's own spelling, so a later lookup by that spelling finds the copy
    // without resolving links.
    out.documents[fsys::path(known)] = copy;
  }
  // Only for a document: a session source is not a key of the document map.
  if (markdown) out.documents[out.source_path] = out.target_path;
  for (const auto& entry : out.entries) {
    // Folders carry no text, and only session files hold references to follow. References resolve
    // against the entry's source, because the text still speaks of the old location.
    if (!is_session_file(entry.source) || !entry.original) continue;
    auto value = parse_json_text(*entry.original);
    if (!value) continue;
    collect_session_aliases(fs, *value, entry.source, out.documents);
  }
  return out;
}

// The entry whose target is the plan's own target, or null if there is none. The pointer leads
// into `plan.entries`, so it is valid only while the plan lives and that vector is unchanged.
const DuplicateEntry* primary_entry(const DuplicatePlan& plan) {
  for (const auto& e : plan.entries) {
    if (same_path(e.target, plan.target_path)) return &e;
  }
  return nullptr;
}

}  // namespace tessmarch::projects

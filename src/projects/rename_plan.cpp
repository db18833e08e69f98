// The rename plan: every move of the rename, the fingerprints of the texts read and
// the refusals that keep a rename from failing halfway or taking another
// project's files. Deterministic: an unchanged disk gives the same plan.
#include <algorithm>

#include <fmt/format.h>

#include "platform/text/utf8.hpp"
#include "projects/json_text.hpp"
#include "projects/project_common.hpp"
#include "projects/project_rename.hpp"
#include "story_map_store/sidecar_path.hpp"

namespace tessmarch::projects {

namespace fsys = std::filesystem;

// These words are the JSON form of a kind, so changing one changes what the interface sends and
// receives.
std::string_view move_kind_text(MoveKind kind) {
  switch (kind) {
    case MoveKind::kDocument: return "document";
    case MoveKind::kStoryMap: return "storyMap";
    case MoveKind::kAssets: return "assets";
    case MoveKind::kSession: return "session";
    case MoveKind::kTranslation: return "translation";
  }
  return "document";
}

// Searches through move_kind_text, so each word is spelled in one place, but a new kind must be
// added to this list too or its text will not be read back. The match is exact, and unknown text
// gives no value.
std::optional<MoveKind> move_kind_from_text(std::string_view text) {
  for (auto kind : {MoveKind::kDocument, MoveKind::kStoryMap, MoveKind::kAssets, MoveKind::kSession,
                    MoveKind::kTranslation})
    if (move_kind_text(kind) == text) return kind;
  return std::nullopt;
}

// Paths go in as their raw bytes, so one that is not UTF-8 causes an error only when the JSON is
// written out. Absent contents become null, which keeps every key present.
void to_json(nlohmann::ordered_json& j, const RenamePlan& plan) {
  using ojson = nlohmann::ordered_json;
  j = ojson::object();
  j["sourcePath"] = plan.source_path.native();
  j["targetPath"] = plan.target_path.native();
  j["newName"] = plan.new_name;
  auto moves = ojson::array();
  for (const auto& m : plan.moves)
    moves.push_back(ojson{{"source", m.source.native()}, {"target", m.target.native()}, {"kind", move_kind_text(m.kind)}});
  j["moves"] = std::move(moves);
  auto prints = ojson::object();
  for (const auto& [path, print] : plan.fingerprints) prints[path.native()] = print;
  j["fingerprints"] = std::move(prints);
  j["documentContent"] = plan.document_content ? ojson(*plan.document_content) : ojson(nullptr);
  j["sessionContent"] = plan.session_content ? ojson(*plan.session_content) : ojson(nullptr);
}

namespace {

// `free_paths` holds names that no move of the plan takes but that must be unoccupied. Without
// them, a document with no side file could be renamed next to a stranger's side file and pick it
// up as its own.
struct Work {
  RenamePlan plan;
  std::vector<fsys::path> free_paths;
};

// Adds the moves in a fixed order: document, story map, assets, session, translations. same_moves
// compares by position, so planning the same disk twice must keep this order.
Result<void> document_steps(files::FileSystem& fs, Work& w, const fsys::path& folder, const SplitName& split,
                            const std::string& text) {
  const auto& source = w.plan.source_path;
  const auto& target = w.plan.target_path;
  const auto& new_name = w.plan.new_name;
  if (front_matter_marks_open(text)) return Error(kStillOpen);
  const auto assets = project_asset_folder(source);
  const auto new_assets = project_asset_folder(target);
  const auto asset_name = final_name(assets);
  // Set only when the text names the file or its asset folder; execute_rename refuses a new
  // document text when it is empty.
  if (mentions_project_paths(text, final_name(source), asset_name)) w.plan.document_content = text;
  w.plan.fingerprints[source] = content_fingerprint(text);
  w.plan.moves.push_back({source, target, MoveKind::kDocument});
  const auto side = story_map_store::story_map_sidecar_path(source);
  if (path_exists_no_follow(fs, side))
    w.plan.moves.push_back({side, story_map_store::story_map_sidecar_path(target), MoveKind::kStoryMap});
  else
    w.free_paths.push_back(story_map_store::story_map_sidecar_path(target));
  bool assets_move = false;
  // Both names can lead to the same asset folder; then there is nothing to move and no name to
  // keep free.
  if (!same_path(assets, new_assets)) {
    if (path_exists_no_follow(fs, assets)) {
      w.plan.moves.push_back({assets, new_assets, MoveKind::kAssets});
      assets_move = true;
    } else {
      w.free_paths.push_back(new_assets);
    }
  }
  auto canonical = fs.canonical(source);
  if (!canonical) return Error(io_error_text(canonical.error()));
  auto session = read_matching_session(fs, *canonical);
  if (!session) return session.error();
  // Without a matching session nothing moves, but the new session name must be free, or a session
  // already there could be taken for this document's.
  if (!*session) {
    w.free_paths.push_back(session_path_of(target));
  } else {
    const auto session_path = session_path_of(source);
    auto session_text = read_project_metadata(fs, session_path);
    if (!session_text) return session_text.error();
    // The fingerprint is taken before the text is moved into the plan below, which leaves
    // `session_text` unspecified.
    w.plan.fingerprints[session_path] = content_fingerprint(*session_text);
    w.plan.moves.push_back({session_path, session_path_of(target), MoveKind::kSession});
    w.plan.session_content = std::move(*session_text);
  }
  auto names = fs.list_dir(folder);
  if (!names) return Error(io_error_text(names.error()));
  std::vector<Move> translations;
  for (const auto& name : *names) {
    const auto entry = join_name(folder, name);
    // Matters only when the folder really moves: any other Markdown file in this folder that
    // resolves to the same asset folder would lose its media.
    if (assets_move && !same_path(entry, source) && is_markdown_file(entry) &&
        same_path(project_asset_folder(entry), assets))
      return Error(fmt::format(kSharedAssetFolder, relative_display_path(folder, assets),
                               relative_display_path(folder, entry)));
    auto stem = parse_translation_file_name(name);
    // A name that is not UTF-8 could not be written into the plan's JSON, so it is passed over.
    if (!stem || !text::is_valid_utf8(name)) continue;
    // Everything after the stem is kept. Going from "trip" to "tour", the first 4 bytes are cut
    // and "tour" is put before the rest. A file that already carries the new stem becomes a name
    // to check for conflicts.
    if (*stem == split.stem)
      translations.push_back({entry, join_name(folder, new_name + name.substr(split.stem.size())), MoveKind::kTranslation});
    else if (*stem == new_name)
      w.free_paths.push_back(entry);
  }
  // Directory listings come in no promised order; sorting by source path gives the same plan each
  // time.
  std::stable_sort(translations.begin(), translations.end(),
                   [](const Move& a, const Move& b) { return compare_paths(a.source, b.source) < 0; });
  w.plan.moves.insert(w.plan.moves.end(), translations.begin(), translations.end());
  return ok();
}

// A session renamed on its own yields a single move. The documents it lists keep their names, and
// its text is read only to confirm its type.
Result<void> session_steps(Work& w, const std::string& text) {
  auto value = parse_json_text(text);
  if (!value) return Error(fmt::format(kInvalidRenameSession, value.error().message));
  auto type = value->is_object() ? value->find("type") : value->end();
  // The order of the tests matters: the iterator is used only after it is known to point at a
  // member, and get_ref throws unless that member is a string.
  if (!value->is_object() || type == value->end() || !type->is_string() ||
      type->get_ref<const std::string&>() != kSessionType)
    return Error(kNotTessmarchSession);
  w.plan.moves.push_back({w.plan.source_path, w.plan.target_path, MoveKind::kSession});
  return ok();
}

// Runs on the finished plan, because an occupied name can be judged only against all the moves.
Result<void> conflict_checks(files::FileSystem& fs, const Work& w, const fsys::path& folder) {
  for (const auto& m : w.plan.moves) {
    // An existing target is accepted when it is the source itself, as in a change of case on a
    // volume that ignores case.
    if (path_exists_no_follow(fs, m.target) && !same_existing_path(fs, m.source, m.target))
      return Error(fmt::format(kAlreadyExists, relative_display_path(folder, m.target)));
  }
  for (const auto& path : w.free_paths) {
    if (!path_exists_no_follow(fs, path)) continue;
    // An occupied name passes only if one of the plan's own moves takes that very entry away.
    bool moved_here = std::any_of(w.plan.moves.begin(), w.plan.moves.end(),
                                  [&](const Move& m) { return same_existing_path(fs, m.source, path); });
    if (!moved_here) return Error(fmt::format(kAlreadyExists, relative_display_path(folder, path)));
  }
  return ok();
}

}  // namespace

// Changes nothing on disk. The name is checked before the disk is touched, and the first refusal
// ends the planning. execute_rename calls it again, so its result must depend only on the
// arguments and the disk.
Result<RenamePlan> plan_rename(files::FileSystem& fs, const fsys::path& source, std::string_view new_name) {
  if (!is_valid_new_name(new_name)) return Error(kInvalidNewName);
  if (auto checked = check_not_symlink(fs, source, FileKind::kFile); !checked) return checked.error();
  const bool document = is_markdown_file(source);
  if (!document && !is_session_file(source)) return Error(kChooseProjectFile);
  const auto folder = parent_of(source);
  auto split = split_project_file_name(source);
  if (!split) return split.error();
  Work w;
  w.plan.source_path = source;
  w.plan.new_name = std::string(new_name);
  // The suffix of the old name is carried over: with ".md", the new name "tour" gives tour.md in
  // the same folder.
  w.plan.target_path = join_name(folder, w.plan.new_name + split->suffix);
  if (same_path(w.plan.target_path, source)) return Error(kNameUnchanged);
  auto text = read_project_metadata(fs, source);
  if (!text) return text.error();
  auto steps = document ? document_steps(fs, w, folder, *split, *text) : session_steps(w, *text);
  if (!steps) return steps.error();
  if (auto checked = conflict_checks(fs, w, folder); !checked) return checked.error();
  // A member of a local is not moved implicitly on return, so std::move avoids copying the texts.
  return std::move(w.plan);
}

}  // namespace tessmarch::projects

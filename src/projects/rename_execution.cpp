// Carrying out a rename: re-plan and compare, move every entry without ever
// replacing anything, write the rewritten texts through temporary siblings, and
// on a failure undo the completed writes and then the completed moves, last first.
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include <fmt/format.h>

#include "projects/project_common.hpp"
#include "projects/project_rename.hpp"

namespace tessmarch::projects {

namespace fsys = std::filesystem;

namespace {

// Only the uniqueness of each number matters and no other data is published with it, so relaxed
// ordering is enough.
std::atomic<std::uint64_t> temp_counter{0};

// POSIX calls read a path up to its first NUL, so a name with one inside would act on a different,
// shorter path.
bool has_nul(const fsys::path& p) { return p.native().find('\0') != std::string::npos; }

// A flushed folder keeps a completed move through a crash. The move itself has
// happened either way, so a folder that cannot be flushed does not fail it.
void sync_folder_of(files::FileSystem& fs, const fsys::path& path) { (void)fs.sync_dir(parent_of(path)); }

// One text to write after the moves: `path` is therefore the entry's new name, and `previous` is
// the text the fresh plan read, kept for the undo.
struct TextWrite {
  fsys::path path;
  std::string text;
  std::string previous;
};

// Compares the moves by position, which works because plan_rename lists them in a fixed order, and
// the fingerprints pairwise, because both maps are sorted by PathLess. The size check comes first
// so that neither walk runs past the end of `b`.
bool same_moves(const RenamePlan& a, const RenamePlan& b) {
  if (a.moves.size() != b.moves.size() || a.fingerprints.size() != b.fingerprints.size()) return false;
  for (std::size_t i = 0; i < a.moves.size(); ++i) {
    const auto &x = a.moves[i], &y = b.moves[i];
    if (!same_path(x.source, y.source) || !same_path(x.target, y.target) || x.kind != y.kind) return false;
  }
  for (auto x = a.fingerprints.begin(), y = b.fingerprints.begin(); x != a.fingerprints.end(); ++x, ++y)
    if (!same_path(x->first, y->first) || x->second != y->second) return false;
  return true;
}

}  // namespace

// The name lies in the same folder as `path`, so the later rename stays on one volume. Process
// 4242 gets .tessmarch-rename-4242-0 first, then the same name ending in -1; the process id keeps
// two running instances apart.
fsys::path rename_temp_name(const fsys::path& path) {
  auto n = temp_counter.fetch_add(1, std::memory_order_relaxed);
  return join_name(parent_of(path), fmt::format(".tessmarch-rename-{}-{}", ::getpid(), n));
}

files::IoResult<void> rename_no_replace(files::FileSystem& fs, const fsys::path& from, const fsys::path& to) {
  if (has_nul(from) || has_nul(to)) return files::io_error(EINVAL);
  auto moved = fs.rename_no_replace(from, to);
  if (moved) return moved;
  const int code = moved.error().code;
  // Only codes that mean "not supported here" go on to the fallbacks. Any other error, EEXIST
  // included, is the final answer.
  if (code != EINVAL && code != ENOTSUP && code != ENOSYS) return moved;
  // The volume cannot promise "no replace" in one call.
  auto st = fs.stat(from, files::Follow::kNoLinks);
  // Limited to regular files, since directories cannot be hard-linked.
  if (st && st->kind == files::FileKind::kRegular) {
    // A new name fails on anything at `to`, so nothing is replaced even if an
    // entry appears there after a look.
    auto linked = fs.link(from, to);
    if (linked) {
      // If the old name cannot be removed, the new link is taken back, so the file does not stay
      // under two names.
      if (auto removed = fs.remove(from); !removed) {
        (void)fs.remove(to);
        return removed;
      }
      return {};
    }
    if (linked.error().code == EEXIST) return linked;
  }
  // Reached by directories and by files that could not be linked. The look is needed because a
  // plain rename replaces an existing file.
  if (path_exists_no_follow(fs, to)) return files::io_error(EEXIST);
  return fs.rename(from, to);
}

Result<void> rename_entry(files::FileSystem& fs, const fsys::path& source, const fsys::path& target) {
  auto failure = [&](const files::IoError& e) {
    if (e.code == EEXIST) return Error(fmt::format(kEntryExists, display_path(target)));
    return Error(fmt::format(kCannotRename, display_path(source), display_path(target), io_error_text(e)));
  };
  // False when nothing exists at the target, so an ordinary rename takes the direct branch.
  // Draft.md to draft.md on a volume that ignores case comes in here, where a direct exclusive
  // move could find its own source in the way.
  if (same_existing_path(fs, source, target)) {
    // The same entry under another spelling (a change of case on a volume that
    // ignores case): through a temporary name, in two exclusive steps.
    auto temp = rename_temp_name(source);
    if (auto first = rename_no_replace(fs, source, temp); !first) return failure(first.error());
    // Two hard links to one file also count as the same entry. Then the target is still occupied
    // after the first step, this one fails with EEXIST and the entry goes back to its old name.
    if (auto second = rename_no_replace(fs, temp, target); !second) {
      (void)rename_no_replace(fs, temp, source);
      sync_folder_of(fs, source);
      return failure(second.error());
    }
  } else if (auto moved = rename_no_replace(fs, source, target); !moved) {
    return failure(moved.error());
  }
  sync_folder_of(fs, target);
  // Within one folder the flush above already covers both names.
  if (!same_path(parent_of(source), parent_of(target))) sync_folder_of(fs, source);
  return ok();
}

// Writes the whole text to a temporary sibling and renames it over `path`, so a reader finds
// either the old text or the complete new one. Also used by the undo, with the previous text.
Result<void> write_rename_text(files::FileSystem& fs, const fsys::path& path, std::string_view text) {
  const auto temp = rename_temp_name(path);
  // `made` is false only when the open failed: the name may then belong to another file, which
  // must not be removed.
  auto failed = [&](const files::IoError& e, bool made) {
    if (made) (void)fs.remove(temp);
    return Error(fmt::format(kCannotWrite, display_path(path), io_error_text(e)));
  };
  files::OpenMode mode;
  mode.access = files::OpenMode::kWrite;
  mode.create = true;
  mode.exclusive = true;
  mode.no_follow = true;
  mode.permissions = 0666;
  auto fd = fs.open(temp, mode);
  if (!fd) return failed(fd.error(), false);
  files::FdGuard guard(fs, *fd);
  if (auto written = files::write_all(fs, *fd, text); !written) return failed(written.error(), true);
  // Flushed before the rename, so that after a crash the final name does not point at text that
  // never reached the disk.
  if (auto synced = fs.sync(*fd); !synced) return failed(synced.error(), true);
  // The new file would otherwise keep the default permissions; a mode that cannot be read or set
  // does not stop the write.
  if (auto st = fs.stat(path, files::Follow::kLinks)) (void)fs.set_mode(*fd, st->mode);
  // Unlike the moves, this rename is meant to replace what is at `path`.
  if (auto replaced = fs.rename(temp, path); !replaced) return failed(replaced.error(), true);
  (void)guard.close();
  sync_folder_of(fs, path);
  return ok();
}

Result<RenamePlan> execute_rename(files::FileSystem& fs, const RenamePlan& given, const std::optional<std::string>& document,
                                  const std::optional<std::string>& session) {
  // Only the source path and the new name are taken from the submitted plan. Its moves and
  // fingerprints serve for comparison, and what is carried out comes from the fresh plan.
  auto fresh_plan = plan_rename(fs, given.source_path, given.new_name);
  if (!fresh_plan) return fresh_plan.error();
  const RenamePlan& fresh = *fresh_plan;
  if (!same_moves(fresh, given)) return Error(kProjectChanged);

  std::vector<TextWrite> writes;
  // No text means nothing to rewrite, and a text equal to the one on disk adds no write. A text
  // for a document without project paths is refused before anything moves.
  if (document) {
    if (!fresh.document_content) return Error(kNoDocumentPaths);
    if (*document != *fresh.document_content) writes.push_back({fresh.target_path, *document, *fresh.document_content});
  }
  if (session) {
    const Move* session_move = nullptr;
    for (const auto& m : fresh.moves) {
      // Looks for the session that accompanies a document. When the project's source is itself the
      // session file, its move is skipped and a submitted session text is refused.
      if (m.kind == MoveKind::kSession && !same_path(m.source, fresh.source_path)) {
        session_move = &m;
        break;
      }
    }
    if (!session_move || !fresh.session_content) return Error(kNoSessionToUpdate);
    if (*session != *fresh.session_content) writes.push_back({session_move->target, *session, *fresh.session_content});
  }

  // Both lists point into `fresh.moves` and `writes`, which must not change from here on. They
  // hold completed steps only, so the undo does not touch the one that failed.
  std::vector<const Move*> moved;
  std::vector<const TextWrite*> written;
  std::optional<Error> failure;
  for (const auto& m : fresh.moves) {
    if (auto done = rename_entry(fs, m.source, m.target); !done) {
      failure = done.error();
      break;
    }
    moved.push_back(&m);
  }
  if (!failure) {
    for (const auto& w : writes) {
      if (auto done = write_rename_text(fs, w.path, w.text); !done) {
        failure = done.error();
        break;
      }
      written.push_back(&w);
    }
  }
  if (!failure) return fresh_plan;

  std::vector<std::string> undo_errors;
  // Texts go back first, because their paths are the new names, which exist only until the moves
  // are undone. A failed undo step is recorded and the others are still tried.
  for (auto it = written.rbegin(); it != written.rend(); ++it) {
    if (auto undone = write_rename_text(fs, (*it)->path, (*it)->previous); !undone)
      undo_errors.push_back(undone.error().message);
  }
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
    if (auto undone = rename_entry(fs, (*it)->target, (*it)->source); !undone)
      undo_errors.push_back(undone.error().message);
  }
  if (undo_errors.empty()) return Error(fmt::format(kRenameUndone, failure->message));
  return Error(fmt::format(kRenameNotUndone, failure->message, fmt::join(undo_errors, "; ")));
}

}  // namespace tessmarch::projects

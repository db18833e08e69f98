// Carrying out a duplicate plan: nothing is created until a fresh plan matches the
// submitted one; every target is created exclusively, so nothing that exists is
// ever replaced; a failed step removes what this call created, last first.
#include <array>

#include <fmt/format.h>

#include "projects/project_common.hpp"
#include "projects/project_files.hpp"

namespace tessmarch::projects {

namespace fsys = std::filesystem;

namespace {

// Bytes asked for per read. With full reads, a 20000-byte file arrives as 8192, 8192 and 3616
// bytes, and a read of zero then ends the copy.
constexpr std::size_t kCopyBuffer = 8192;

// Equal when both are absent or both hold the same text; an absent text differs from an empty one.
bool same_text(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  return a.has_value() == b.has_value() && (!a || *a == *b);
}

// Compares the submitted plan with one made just now and changes nothing on disk. The destination
// is compared first, so a moved target is reported as such and not as changed dependencies.
// Documents are compared pairwise in iteration order, entries by lookup, so the order of entries
// does not matter.
Result<void> recheck(const DuplicatePlan& submitted, const DuplicatePlan& fresh) {
  bool same_destination = same_path(fresh.target_path, submitted.target_path) &&
                          fresh.documents.size() == submitted.documents.size();
  // Unequal sizes have already made same_destination false, so b cannot run past its end.
  for (auto a = fresh.documents.begin(), b = submitted.documents.begin();
       same_destination && a != fresh.documents.end(); ++a, ++b)
    same_destination = same_path(a->first, b->first) && same_path(a->second, b->second);
  if (!same_destination) return Error(kDestinationChanged);
  auto find = [](const std::vector<DuplicateEntry>& in, const DuplicateEntry& e) -> const DuplicateEntry* {
    for (const auto& f : in)
      if (same_path(f.source, e.source) && same_path(f.target, e.target)) return &f;
    return nullptr;
  };
  for (const auto& entry : submitted.entries) {
    const auto* match = find(fresh.entries, entry);
    if (!match) return Error(kDependenciesChanged);
    // A source whose kind or original text differs between the two plans is reported by its own
    // path.
    if (match->directory != entry.directory || !same_text(match->original, entry.original))
      return Error(fmt::format(kChangedOnDisk, display_path(entry.source)));
    if (!entry.directory && !entry.content) return Error(kMissingFileContents);
  }
  // The lookup is needed in both directions: submitted entries A, A against fresh A, B pass the
  // loop above and the size test, and only the search for B fails.
  if (fresh.entries.size() != submitted.entries.size()) return Error(kDependenciesChanged);
  for (const auto& entry : fresh.entries)
    if (!find(submitted.entries, entry)) return Error(kDependenciesChanged);
  // Answered after the files exist would be too late: the interface needs the
  // main file's text, so a plan without it is refused before anything is made.
  const auto* primary = primary_entry(submitted);
  if (!primary || !primary->content) return Error(kMissingPrimaryContent);
  return ok();
}

Result<void> io_failure(const files::IoError& e) { return Error(io_error_text(e)); }

// With the exclusive flag the open itself refuses an existing path, so a file that appears after
// the recheck is not overwritten either.
files::OpenMode exclusive_write() {
  files::OpenMode mode;
  mode.access = files::OpenMode::kWrite;
  mode.create = true;
  mode.exclusive = true;
  mode.no_follow = true;
  mode.permissions = 0666;
  return mode;
}

// Flushes the folder holding a path just created, so that a crash keeps it.
Result<void> sync_parent(files::FileSystem& fs, const fsys::path& path) {
  if (auto synced = fs.sync_dir(parent_of(path)); !synced) return io_failure(synced.error());
  return ok();
}

// Copies the bytes of one file. A failure may leave a partial target behind; it is not recorded
// here, because it lies inside a folder that create_entries has recorded and rollback removes
// whole.
Result<void> copy_file(files::FileSystem& fs, const fsys::path& from, const fsys::path& to) {
  files::OpenMode read_mode;
  read_mode.no_follow = true;
  auto in = fs.open(from, read_mode);
  if (!in) return io_failure(in.error());
  files::FdGuard in_guard(fs, *in);
  auto out = fs.open(to, exclusive_write());
  if (!out) return io_failure(out.error());
  files::FdGuard out_guard(fs, *out);
  std::array<char, kCopyBuffer> buffer;
  for (;;) {
    auto n = fs.read(*in, buffer);
    if (!n) return io_failure(n.error());
    if (*n == 0) break;
    if (auto written = files::write_all(fs, *out, std::span<const char>(buffer.data(), *n)); !written)
      return io_failure(written.error());
  }
  // Flushing and closing are both checked, since a write error may surface only then; the guard's
  // destructor could not return it.
  if (auto synced = fs.sync(*out); !synced) return io_failure(synced.error());
  if (auto closed = out_guard.close(); !closed) return io_failure(closed.error());
  return ok();
}

// Goes backwards so that a path made inside an earlier one is removed before it. A failed removal
// is noted and the rest are still tried; a failed folder flush afterwards is ignored, as the path
// itself is gone.
void rollback_into(files::FileSystem& fs, const std::vector<CreatedPath>& created, std::vector<std::string>& failures) {
  for (auto it = created.rbegin(); it != created.rend(); ++it) {
    auto removed = it->directory ? files::remove_tree(fs, it->path) : fs.remove(it->path);
    if (!removed)
      failures.push_back(fmt::format(kCannotRemove, display_path(it->path), io_error_text(removed.error())));
    else
      (void)fs.sync_dir(parent_of(it->path));
  }
}

}  // namespace

// Fills `target`, which must already exist: create_entries makes the top folder, and the recursion
// makes each subfolder before descending into it. Anything that is neither a folder nor a regular
// file stops the copy with an error, and what was copied so far stays until rollback.
Result<void> copy_asset_tree(files::FileSystem& fs, const fsys::path& source, const fsys::path& target) {
  if (auto checked = check_not_symlink(fs, source, FileKind::kFolder); !checked) return checked;
  auto names = fs.list_dir(source);
  if (!names) return io_failure(names.error());
  for (const auto& name : *names) {
    const auto from = join_name(source, name);
    const auto to = join_name(target, name);
    auto st = fs.stat(from, files::Follow::kNoLinks);
    if (!st) return io_failure(st.error());
    if (st->kind == files::FileKind::kDirectory) {
      if (auto made = fs.make_dir(to, 0777); !made) return io_failure(made.error());
      if (auto copied = copy_asset_tree(fs, from, to); !copied) return copied;
    } else if (st->kind == files::FileKind::kRegular) {
      if (auto copied = copy_file(fs, from, to); !copied) return copied;
    } else {
      return Error(fmt::format(kCannotCopySpecial, display_path(from)));
    }
  }
  // The names just made inside the target survive a crash with it.
  if (auto synced = fs.sync_dir(target); !synced) return io_failure(synced.error());
  return ok();
}

// Makes the entries in plan order and stops at the first failure. `created` belongs to the caller,
// so the record of what exists survives an error return.
Result<void> create_entries(files::FileSystem& fs, const std::vector<DuplicateEntry>& entries,
                            std::vector<CreatedPath>& created) {
  for (const auto& entry : entries) {
    if (entry.directory) {
      if (auto made = fs.make_dir(entry.target, 0777); !made) return io_failure(made.error());
      // Recorded before anything goes in: a half-filled folder is still removed.
      created.push_back({entry.target, true});
      if (auto synced = sync_parent(fs, entry.target); !synced) return synced;
      if (auto copied = copy_asset_tree(fs, entry.source, entry.target); !copied) return copied;
    } else {
      if (!entry.content) return Error(kMissingFileContents);
      auto fd = fs.open(entry.target, exclusive_write());
      if (!fd) return io_failure(fd.error());
      // Recorded only once the exclusive open has succeeded: a path that was already there never
      // enters the list, so rollback cannot delete it, while a file whose writing fails later is
      // removed.
      created.push_back({entry.target, false});
      files::FdGuard guard(fs, *fd);
      if (auto written = files::write_all(fs, *fd, *entry.content); !written) return io_failure(written.error());
      if (auto synced = fs.sync(*fd); !synced) return io_failure(synced.error());
      if (auto closed = guard.close(); !closed) return io_failure(closed.error());
      if (auto synced = sync_parent(fs, entry.target); !synced) return synced;
    }
  }
  return ok();
}

// Plans again from the submitted source and known paths, rechecks, creates, and rolls back on
// failure. Errors before create_entries are returned as they are, since nothing has been made by
// then.
Result<void> execute(files::FileSystem& fs, const DuplicatePlan& submitted) {
  auto fresh = plan(fs, submitted.source_path, submitted.known_paths);
  if (!fresh) return fresh.error();
  if (auto same = recheck(submitted, *fresh); !same) return same;
  std::vector<CreatedPath> created;
  // The submitted entries are used because they carry the content to write, which recheck requires
  // for files but does not compare with the fresh plan.
  auto made = create_entries(fs, submitted.entries, created);
  if (made) return ok();
  std::vector<std::string> failures;
  rollback_into(fs, created, failures);
  // No removal failures means that everything recorded is gone again; otherwise the message also
  // lists each path left behind and why.
  if (failures.empty()) return Error(fmt::format(kFailedPreserved, made.error().message));
  return Error(fmt::format(kFailedRecovery, made.error().message, fmt::join(failures, "; ")));
}

}  // namespace tessmarch::projects

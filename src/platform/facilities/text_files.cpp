/*
 * Decides whether a requested path may be used, then reads or replaces the whole file there.
 * resolve_facility_path() has to run first: the FacilityPath it returns is what the other two
 * functions work on, and they do not check access again. Its in_app_folder flag later tells
 * write_text_file() whether it may create missing folders.
 */
#include "platform/facilities/text_files.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>

#include <fmt/format.h>

#include "platform/text/unicode_text.hpp"

namespace tessmarch::facilities {

namespace {

Error forbidden(std::string_view path) { return Error(fmt::format(kForbiddenPath, path)); }

Error io_failure(std::string_view step, const std::filesystem::path& path, const files::IoError& e) {
  return Error(fmt::format("{} {} failed: {}", step, path.string(), e.message));
}

// Compares whole path components, so "/a/bc" is not within "/a/b", while a folder is within
// itself.
bool within(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return f == folder.end();
}

// The path with its links resolved: the file itself when it exists, else its
// folder (a file about to be written).
std::optional<std::filesystem::path> resolved(files::FileSystem& fs, const std::filesystem::path& path) {
  if (auto real = fs.canonical(path)) return *real;
  // Only the last name may be missing; if the folder cannot be resolved either, there is no answer
  // and the caller refuses the path.
  if (auto folder = fs.canonical(path.parent_path())) return *folder / path.filename();
  return std::nullopt;
}

bool is_utf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();)
    if (text::next_code_point(text, pos) < 0) return false;
  return true;
}

}  // namespace

Result<FacilityPath> resolve_facility_path(std::string_view path, const std::optional<std::string>& base_dir,
                                           const shell::AccessScope* scope,
                                           const std::filesystem::path& app_config_dir, files::FileSystem& fs) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return forbidden(path);
  std::filesystem::path candidate(path);
  if (base_dir) {
    if (*base_dir != kAppConfigBase) return Error(fmt::format("unknown base folder: {}", *base_dir));
    if (candidate.is_absolute()) return forbidden(path);
    // Checked before normalizing, which would fold the ".." away: "x/../../y" would silently
    // become a path beside the configuration folder.
    for (const auto& part : candidate)
      if (part == "..") return forbidden(path);
    return FacilityPath{(app_config_dir / candidate).lexically_normal(), true};
  }
  if (!candidate.is_absolute() || !scope) return forbidden(path);
  auto coverage = scope->coverage(candidate);
  // A path granted by itself is accepted without resolving its links; the check below is for paths
  // covered only through a folder.
  if (coverage.exact) return FacilityPath{candidate.lexically_normal(), false};
  if (coverage.trees.empty()) return forbidden(path);
  // A link inside a granted folder must not lead out of it.
  auto real = resolved(fs, candidate.lexically_normal());
  if (!real) return forbidden(path);
  for (const auto& tree : coverage.trees) {
    // The granted folder is resolved too, since it may itself be reached through a link and would
    // then never match the resolved path. A folder that cannot be resolved grants nothing.
    auto real_tree = fs.canonical(tree);
    if (real_tree && within(*real, *real_tree)) return FacilityPath{candidate.lexically_normal(), false};
  }
  return forbidden(path);
}

Result<std::string> read_text_file(const FacilityPath& file, files::FileSystem& fs) {
  auto fd = fs.open(file.path, {});
  if (!fd) return io_failure("reading", file.path, fd.error());
  files::FdGuard guard(fs, *fd);
  auto text = files::read_all(fs, *fd);
  if (!text) return io_failure("reading", file.path, text.error());
  if (!is_utf8(*text)) return Error(fmt::format("{} is not UTF-8 text", file.path.string()));
  return std::move(*text);
}

Result<void> write_text_file(const FacilityPath& file, std::string_view contents, files::FileSystem& fs) {
  auto target = file.path;
  // Write through a link to its target rather than replace the link.
  if (auto st = fs.stat(target, files::Follow::kNoLinks); st && st->kind == files::FileKind::kSymlink) {
    auto real = fs.canonical(target);
    if (!real) return io_failure("writing", target, real.error());
    target = *real;
  }
  auto folder = target.parent_path();
  // Elsewhere a missing folder is left missing, and opening the temporary file then fails.
  if (file.in_app_folder) {
    if (auto made = files::make_dirs(fs, folder, 0700); !made) return io_failure("making", folder, made.error());
  }
  // A new file gets 0644; an existing one passes its own mode on to its replacement.
  std::uint32_t mode = 0644;
  if (auto st = fs.stat(target, files::Follow::kLinks)) mode = st->mode;

  static std::atomic<unsigned> counter{0};
  // The process id keeps two running programs apart and the counter keeps writes within one apart,
  // as in ".notes.txt.tessmarch-write-4242-0".
  auto temporary = folder / fmt::format(".{}.tessmarch-write-{}-{}", target.filename().string(),
                                        static_cast<long>(::getpid()), counter++);
  files::OpenMode create;
  create.access = files::OpenMode::kWrite;
  create.create = true;
  // An existing file of that name makes the open fail instead of being overwritten, and it is not
  // removed, as this call did not create it.
  create.exclusive = true;
  create.permissions = mode;
  auto fd = fs.open(temporary, create);
  if (!fd) return io_failure("writing", target, fd.error());
  files::FdGuard guard(fs, *fd);
  // For failures while the descriptor is open; the error names the target, not the temporary file.
  auto fail = [&](const files::IoError& e) {
    (void)guard.close();
    (void)fs.remove(temporary);
    return io_failure("writing", target, e);
  };
  if (auto w = files::write_all(fs, *fd, contents); !w) return fail(w.error());
  // The permissions given at creation are cut by the process's umask: 0664 under 022 becomes 0644.
  // Setting the mode on the descriptor restores the lost bits.
  if (auto m = fs.set_mode(*fd, mode); !m) return fail(m.error());
  // Must precede the rename, or a crash could leave the target's name on data that never reached
  // the disk.
  if (auto s = fs.sync(*fd); !s) return fail(s.error());
  // A close can still report a failed write, so the target is not replaced until it succeeds.
  if (auto c = guard.close(); !c) {
    (void)fs.remove(temporary);
    return io_failure("writing", target, c.error());
  }
  if (auto r = fs.rename(temporary, target); !r) {
    (void)fs.remove(temporary);
    return io_failure("writing", target, r.error());
  }
  (void)fs.sync_dir(folder);
  // The result of the folder sync is ignored because the new text is already in place by then.
  return ok();
}

}  // namespace tessmarch::facilities

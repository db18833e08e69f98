#include "asset_protocol/scope_check.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>

namespace tessmarch::asset_protocol {

namespace fsys = std::filesystem;

namespace {

bool is_within(const fsys::path& path, const fsys::path& folder) {
  auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return f == folder.end();
}

bool is_absent(const files::IoError& error) { return error.code == ENOENT || error.code == ENOTDIR; }

std::size_t depth_of(const fsys::path& path) {
  return static_cast<std::size_t>(std::distance(path.begin(), path.end()));
}

enum class Walk { kPlain, kLink, kAbsent };

// Whether any part of `requested` below `folder` is a symbolic link. Without one,
// the file lies in whatever the folder resolves to, and the folder's own path need
// not be resolved at all.
// A plain walk leaves the metadata of the last part in `last`: with no link on the
// way it is the path's own.
std::variant<Walk, files::IoError> walk_below(const fsys::path& folder, const fsys::path& requested,
                                              files::FileSystem& fs, std::optional<files::FileStat>& last) {
  fsys::path current = folder;
  for (const auto& part : requested.lexically_relative(folder)) {
    if (part.empty() || part == ".") continue;
    current /= part;
    auto st = fs.stat(current, files::Follow::kNoLinks);
    if (!st) {
      if (is_absent(st.error())) return Walk::kAbsent;
      return st.error();
    }
    if (st->kind == files::FileKind::kSymlink) return Walk::kLink;
    last = *st;
  }
  return Walk::kPlain;
}

}  // namespace

std::variant<fsys::path, OutOfScope, files::IoError> resolve_in_scope(const shell::AccessScope& scope,
                                                                      const fsys::path& requested,
                                                                      files::FileSystem& fs,
                                                                      std::optional<files::FileStat>* metadata) {
  auto coverage = scope.coverage(requested);
  if (!coverage.exact && coverage.trees.empty()) return OutOfScope{};

  if (!coverage.trees.empty()) {
    // The innermost granted folder leaves the fewest parts to look at.
    const auto& innermost = *std::max_element(
        coverage.trees.begin(), coverage.trees.end(),
        [](const fsys::path& a, const fsys::path& b) { return depth_of(a) < depth_of(b); });
    const auto normal = requested.lexically_normal();
    std::optional<files::FileStat> last;
    auto walked = walk_below(innermost, normal, fs, last);
    if (auto* error = std::get_if<files::IoError>(&walked)) return *error;
    switch (std::get<Walk>(walked)) {
      case Walk::kPlain:
        if (metadata) *metadata = last;
        return normal;
      case Walk::kAbsent:
        // Nothing there to serve; the open that follows answers "not found".
        return requested;
      case Walk::kLink:
        break;
    }
  }

  auto resolved = fs.canonical(requested);
  if (!resolved) {
    if (is_absent(resolved.error())) return requested;
    return resolved.error();
  }
  // A file granted by name alone was vetted by whoever granted it. Inside a granted
  // folder the folder decides, so a file replaced by a link since its grant cannot
  // reach past the folder either.
  if (coverage.trees.empty()) return *resolved;
  for (const auto& tree : coverage.trees) {
    auto tree_resolved = fs.canonical(tree);
    const auto& root = tree_resolved ? *tree_resolved : tree;
    if (is_within(*resolved, root)) return *resolved;
  }
  return OutOfScope{};
}

}  // namespace tessmarch::asset_protocol

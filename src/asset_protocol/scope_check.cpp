#include "asset_protocol/scope_check.hpp"

#include <algorithm>
#include <cerrno>

namespace tessmarch::asset_protocol {

namespace fsys = std::filesystem;

namespace {

bool is_within(const fsys::path& path, const fsys::path& folder) {
  auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return f == folder.end();
}

bool is_absent(const files::IoError& error) { return error.code == ENOENT || error.code == ENOTDIR; }

}  // namespace

std::variant<fsys::path, OutOfScope, files::IoError> resolve_in_scope(const shell::AccessScope& scope,
                                                                      const fsys::path& requested,
                                                                      files::FileSystem& fs) {
  auto coverage = scope.coverage(requested);
  if (!coverage.exact && coverage.trees.empty()) return OutOfScope{};

  auto resolved = fs.canonical(requested);
  if (!resolved) {
    // Nothing there to serve; the open that follows answers "not found".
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

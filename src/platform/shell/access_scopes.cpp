/*
 * Decides whether a path falls under the grants made so far. Granting and asking both pass the
 * path through grant_form, so the two sides compare in one spelling; a path without such a form is
 * an error when granted and simply not covered when asked about. Only the text of the path is
 * examined, not the disk, so symbolic links are not followed.
 */
#include "platform/shell/access_scopes.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace tessmarch::shell {

namespace {

// A grant is kept as the lexically normal absolute form, without a trailing slash.
Result<std::filesystem::path> grant_form(const std::filesystem::path& path) {
  const auto& text = path.native();
  if (text.empty()) return Error("cannot allow an empty path");
  if (text.find('\0') != std::string::npos) return Error(fmt::format("cannot allow a path holding a NUL byte: {}", text));
  if (!path.is_absolute()) return Error(fmt::format("cannot allow a relative path: {}", text));
  auto normal = path.lexically_normal();
  // Both "/a/b/" and "/a/b/c/.." normalise to "/a/b/", which has no filename, so the parent step
  // yields "/a/b"; the root is kept as it is.
  if (normal.has_filename() || normal == normal.root_path()) return normal;
  return normal.parent_path();
}

bool is_within(const std::filesystem::path& path, const std::filesystem::path& folder) {
  // Compares whole components, so /data/ab is not within /data/a, while a folder is within itself.
  auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return f == folder.end();
}

}  // namespace

Result<void> AccessScope::allow_exact(const std::filesystem::path& path) {
  auto form = grant_form(path);
  if (!form) return form.error();
  std::lock_guard lock(mutex_);
  exact_.insert(std::move(*form));
  return ok();
}

Result<void> AccessScope::allow_tree(const std::filesystem::path& folder) {
  auto form = grant_form(folder);
  if (!form) return form.error();
  std::lock_guard lock(mutex_);
  if (std::find(trees_.begin(), trees_.end(), *form) == trees_.end()) trees_.push_back(std::move(*form));
  return ok();
}

bool AccessScope::is_allowed(const std::filesystem::path& path) const {
  auto form = grant_form(path);
  if (!form) return false;
  std::lock_guard lock(mutex_);
  if (exact_.count(*form)) return true;
  return std::any_of(trees_.begin(), trees_.end(), [&](const auto& tree) { return is_within(*form, tree); });
}

AccessScope::Coverage AccessScope::coverage(const std::filesystem::path& path) const {
  Coverage found;
  auto form = grant_form(path);
  if (!form) return found;
  std::lock_guard lock(mutex_);
  found.exact = exact_.count(*form) > 0;
  for (const auto& tree : trees_)
    if (is_within(*form, tree)) found.trees.push_back(tree);
  return found;
}

void AccessScopes::install_file_access_scope() {
  std::lock_guard lock(mutex_);
  // A second call keeps the existing scope, with its grants and the pointers already handed out by
  // file_access.
  if (!file_access_) file_access_ = std::make_unique<AccessScope>();
}

AccessScope* AccessScopes::file_access() {
  std::lock_guard lock(mutex_);
  return file_access_.get();
}

const AccessScope* AccessScopes::file_access() const {
  std::lock_guard lock(mutex_);
  return file_access_.get();
}

}  // namespace tessmarch::shell

#include "document_io/path_names.hpp"

#include <vector>

namespace tessmarch::document_io {

namespace fsys = std::filesystem;

namespace {

// The components that count: the root, then names; "." and the empty name a
// trailing separator leaves are dropped (a leading "." is kept, as a folder).
std::vector<fsys::path> components(const fsys::path& path) {
  std::vector<fsys::path> out;
  for (const auto& part : path) {
    const auto& text = part.native();
    if (text.empty()) continue;
    if (text == "." && !out.empty()) continue;
    out.push_back(part);
  }
  return out;
}

bool is_root(const fsys::path& part) { return part.has_root_directory() && !part.has_relative_path(); }

// Splits a name at its last ".": (stem, extension), as a file name is read.
std::pair<std::string, std::optional<std::string>> split_at_dot(const std::string& name) {
  if (name == "..") return {name, std::nullopt};
  auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {name, std::nullopt};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

}  // namespace

std::optional<std::string> file_name_of(const fsys::path& path) {
  auto parts = components(path);
  if (parts.empty()) return std::nullopt;
  const auto& last = parts.back();
  if (is_root(last) || last == ".." || last == ".") return std::nullopt;
  return last.string();
}

std::optional<std::string> file_stem_of(const fsys::path& path) {
  auto name = file_name_of(path);
  if (!name) return std::nullopt;
  return split_at_dot(*name).first;
}

std::optional<std::string> file_extension_of(const fsys::path& path) {
  auto name = file_name_of(path);
  if (!name) return std::nullopt;
  return split_at_dot(*name).second;
}

std::optional<fsys::path> lexical_parent(const fsys::path& path) {
  auto parts = components(path);
  if (parts.empty() || is_root(parts.back())) return std::nullopt;
  fsys::path parent;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) parent /= parts[i];
  return parent;
}

}  // namespace tessmarch::document_io

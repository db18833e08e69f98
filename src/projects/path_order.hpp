// Paths compared the way users and session files write them: component by
// component, so "/p//a/" and "/p/a" are one path (std::filesystem::path equality
// keeps a trailing empty part and would tell them apart), bytes within a name.
#pragma once

#include <compare>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tessmarch::projects {

// The components of a path: "/" for a root, names, ".." and a leading "." kept;
// empty parts and later "." dropped.
std::vector<std::string_view> path_components(std::string_view path);

std::strong_ordering compare_paths(const std::filesystem::path& a, const std::filesystem::path& b);
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

struct PathLess {
  bool operator()(const std::filesystem::path& a, const std::filesystem::path& b) const {
    return compare_paths(a, b) < 0;
  }
};

// Keys in path order; a key equal by components replaces the one held.
using PathMap = std::map<std::filesystem::path, std::filesystem::path, PathLess>;

// The same path rebuilt from its components: "." dropped, ".." taking away the
// last name (never the root), no repeated or trailing separators. Lexical only.
std::filesystem::path normalize_path_lexically(const std::filesystem::path& path);

// The folder of a file path (the path less its final component).
std::filesystem::path parent_of(const std::filesystem::path& path);

// A path for messages: bytes that are not UTF-8 replaced.
std::string display_path(const std::filesystem::path& path);

// True when `inner` is `folder` or lies inside it, by components.
bool path_starts_with(const std::filesystem::path& inner, const std::filesystem::path& folder);

}  // namespace tessmarch::projects

/*
 * Splits paths into components and builds comparison, prefix tests, parent folders and lexical
 * clean-up from them. Ordering, equality and the prefix test share one splitter, so they agree on
 * which spellings name the same path. Nothing here asks the disk, so links are not followed and
 * ".." is resolved only by the normaliser.
 */
#include "projects/path_order.hpp"

#include "platform/text/utf8.hpp"

namespace tessmarch::projects {

std::vector<std::string_view> path_components(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  if (path.starts_with('/')) {
    out.push_back("/");
    while (i < path.size() && path[i] == '/') ++i;
  }
  bool first = true;
  while (i < path.size()) {
    auto end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    auto part = path.substr(i, end - i);
    // "./a" keeps its leading "." and gives ".", "a", while "a/./b" gives "a", "b" and "/./a"
    // gives "/", "a".
    if (!part.empty() && (part != "." || (first && out.empty()))) out.push_back(part);
    if (!part.empty()) first = false;
    i = end + 1;
  }
  return out;
}

namespace {

// Root before "." before ".." before names, as the component kinds are ordered.
int rank(std::string_view c) {
  if (c == "/") return 0;
  if (c == ".") return 1;
  if (c == "..") return 2;
  return 3;
}

}  // namespace

std::strong_ordering compare_paths(const std::filesystem::path& a, const std::filesystem::path& b) {
  auto ca = path_components(a.native());
  auto cb = path_components(b.native());
  std::size_t n = std::min(ca.size(), cb.size());
  for (std::size_t i = 0; i < n; ++i) {
    int ra = rank(ca[i]), rb = rank(cb[i]);
    if (ra != rb) return ra <=> rb;
    // Comparing name by name puts "/p/a/b" before "/p/a-b"; as whole texts they would sort the
    // other way, since '-' is below '/'.
    if (int c = ca[i].compare(cb[i]); c != 0) return c <=> 0;
  }
  // With all shared components equal the shorter path comes first, so a folder sorts before what
  // it holds.
  return ca.size() <=> cb.size();
}

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
  return compare_paths(a, b) == 0;
}

std::filesystem::path normalize_path_lexically(const std::filesystem::path& path) {
  const std::string& text = path.native();
  bool rooted = text.starts_with('/');
  std::vector<std::string_view> names;
  std::size_t i = 0;
  while (i <= text.size()) {
    auto end = text.find('/', i);
    if (end == std::string::npos) end = text.size();
    std::string_view part(text.data() + i, end - i);
    if (part == "..") {
      // With no name left to take away the ".." is dropped: "/a/../../b" becomes "/b", and a
      // relative "../x" becomes "x".
      if (!names.empty()) names.pop_back();
    } else if (!part.empty() && part != ".") {
      names.push_back(part);
    }
    i = end + 1;
  }
  std::string out = rooted ? "/" : "";
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (k > 0) out += '/';
    out += names[k];
  }
  return std::filesystem::path(std::move(out));
}

std::filesystem::path parent_of(const std::filesystem::path& path) {
  auto parts = path_components(path.native());
  // An empty path stays empty, and a lone "/" or a bare "a.md" also ends up empty.
  if (parts.empty()) return {};
  parts.pop_back();
  std::string out;
  for (auto p : parts) {
    if (!out.empty() && out != "/") out += '/';
    out += p;
  }
  return std::filesystem::path(std::move(out));
}

std::string display_path(const std::filesystem::path& path) { return text::replace_invalid_utf8(path.native()); }

bool path_starts_with(const std::filesystem::path& inner, const std::filesystem::path& folder) {
  auto ci = path_components(inner.native());
  auto cf = path_components(folder.native());
  // A folder path without components is a prefix of every path. Whole names are compared, so
  // "/p/ab" is not inside "/p/a".
  if (cf.size() > ci.size()) return false;
  for (std::size_t i = 0; i < cf.size(); ++i)
    if (ci[i] != cf[i]) return false;
  return true;
}

}  // namespace tessmarch::projects

// A project on disk for the project tests: a document, its side file, an asset
// folder with a sub-folder and two files, and a matching session; and a snapshot
// of a folder's tree (names, bytes and permission bits) to compare before and after.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/temp_dir.hpp"

namespace tessmarch::projects::testing {

inline constexpr char kNovelText[] = "---\nfile_open: false\n---\n# Board\n\n![x](assets/doc-novel/a.png)\n";
inline constexpr char kSideText[] = "{\"formatVersion\":1}";
inline constexpr char kSessionText[] =
    "{\"type\":\"markdown-kanban-session\",\"version\":1,\"files\":[{\"path\":\"Novel.md\"}]}";

// Larger than one copy buffer.
inline const std::string kBigAsset = [] {
  std::string s;
  for (int i = 0; i < 9000; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}();

struct Project {
  std::filesystem::path root;
  std::filesystem::path document;
  std::filesystem::path side;
  std::filesystem::path assets;
  std::filesystem::path session;
};

inline Project write_novel(const testing_support::TempDir& dir, bool with_session = true) {
  Project p;
  p.root = dir.root();
  p.document = dir.write("Novel.md", kNovelText);
  p.side = dir.write("Novel.md.tessmarch-map.json", kSideText);
  dir.write("assets/doc-novel/a.png", "PNG-a");
  dir.write("assets/doc-novel/sub/b.png", kBigAsset);
  p.assets = dir.path("assets/doc-novel");
  if (with_session) p.session = dir.write("Novel.session.json", kSessionText);
  return p;
}

// Every entry below `root` (links not followed): a link as "-> target", a folder
// as "/", a file as its bytes; each with its permission bits.
inline std::map<std::string, std::string> tree_of(const std::filesystem::path& root) {
  std::map<std::string, std::string> out;
  for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator();
       ++it) {
    const auto& entry = *it;
    auto rel = std::filesystem::relative(entry.path(), root).string();
    struct ::stat st {};
    ::lstat(entry.path().c_str(), &st);
    std::string mode = " mode " + std::to_string(st.st_mode & 07777);
    if (entry.is_symlink()) {
      out[rel] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      out[rel] = "/" + mode;
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream all;
      all << in.rdbuf();
      out[rel] = all.str() + mode;
    }
  }
  return out;
}

}  // namespace tessmarch::projects::testing

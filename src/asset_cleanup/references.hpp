// The evidence that a media file is still used: the paths the interface's cards
// resolve to, and every file name that occurs in the texts of the project.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tessmarch::asset_cleanup {

// The 19 extensions of image, PDF and audio files, in the order they are tried.
inline constexpr std::string_view kCleanableExtensions[] = {"png", "jpg", "jpeg", "gif", "webp", "svg", "bmp",
                                                            "tif", "tiff", "ico", "avif", "pdf", "mp3", "ogg",
                                                            "oga", "opus", "mp2", "flac", "wav"};
// How far a file-name token reaches back from its dot.
inline constexpr std::size_t kMaxTokenBytesBeforeDot = 255;

struct ProjectReferences {
  std::unordered_set<std::string> paths;  // normalised reference paths
  std::unordered_set<std::string> names;  // file-name tokens
};

// "\" as "/", lower case, composed (NFC): how texts and paths are compared.
std::string reference_key(std::string_view text);
// The key's segments without "" and ".", each ".." removing the one before;
// nothing when a ".." has nothing before it or no segment is left.
std::optional<std::string> normalize_reference_path(std::string_view key);
// Adds every file name with a cleanable extension that `key_text` (a reference
// key) holds, and each of its tails that starts after a character other than a
// letter or digit ("cover art.png" gives "art.png" too).
void collect_file_name_tokens(std::string_view key_text, std::unordered_set<std::string>& names);

// Whether the name's last extension (any ASCII case) is one of the 19.
bool is_cleanable_asset(std::string_view path);
// By its normalised path, else by its file name alone.
bool is_asset_referenced(const ProjectReferences& references, std::string_view relative_path);

}  // namespace tessmarch::asset_cleanup

// The text rules of a rename: the new name, the open mark in the front matter,
// whether a document names its own files, translation file names.
#include <utf8proc.h>

#include "document_io/file_revision.hpp"
#include "platform/text/unicode_text.hpp"
#include "platform/text/utf8.hpp"
#include "projects/project_rename.hpp"

namespace tessmarch::projects {

namespace {

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper_ascii(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = ascii_upper(c);
  return out;
}

void append_code_point(std::string& out, utf8proc_int32_t cp) {
  utf8proc_uint8_t buffer[4];
  auto length = utf8proc_encode_char(cp, buffer);
  out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

bool is_cased_letter(utf8proc_int32_t cp) {
  auto category = utf8proc_category(cp);
  return category == UTF8PROC_CATEGORY_LU || category == UTF8PROC_CATEGORY_LL || category == UTF8PROC_CATEGORY_LT;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool is_valid_new_name(std::string_view name) {
  if (name.empty() || text::trim_white_space(name) != name || name.ends_with('.')) return false;
  for (std::size_t pos = 0; pos < name.size();) {
    // `next_code_point` moves `pos` forward itself. Its negative result for a malformed sequence
    // is below 0x20, so the first test refuses that too.
    long cp = text::next_code_point(name, pos);
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
    if (cp < 0x80 && std::string_view("<>:\"/\\|?*").find(static_cast<char>(cp)) != std::string_view::npos)
      return false;
  }
  // Windows reserves its device names with an extension as well, so only the part before the first
  // dot is compared: `con.txt` and `Com1.old.md` are refused, `COM10` and `console` pass.
  auto base = upper_ascii(name.substr(0, name.find('.')));
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return false;
  if (base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' && base[3] <= '9')
    return false;
  return true;
}

// Reads line by line from an opening `---` to a closing one, and the first line that starts with
// `file_open:` decides. `file_open: True # note` gives true; `yes` or a quoted "true" gives false.
bool front_matter_marks_open(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (text.starts_with("---\n")) {
    text.remove_prefix(4);
  } else if (text.starts_with("---\r\n")) {
    text.remove_prefix(5);
  } else {
    return false;
  }
  while (!text.empty()) {
    auto end = text.find('\n');
    auto line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // The closing mark may have white space after it, but `---x` is an ordinary line.
    if (line.starts_with("---") && text::trim_white_space(line.substr(3)).empty()) return false;
    if (line.starts_with("file_open:")) {
      auto value = line.substr(10);
      value = value.substr(0, value.find('#'));
      value = text::trim_white_space(value);
      return value == "true" || value == "True" || value == "TRUE";
    }
  }
  return false;
}

// Code points are collected first because the rule for Σ looks at both neighbours. U+0130 is
// handled by hand, since it becomes two code points and `utf8proc_tolower` maps one to one.
std::string lower_case_full(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::vector<utf8proc_int32_t> points;
  for (std::size_t pos = 0; pos < text.size();) {
    long cp = text::next_code_point(text, pos);
    points.push_back(cp < 0 ? 0xFFFD : static_cast<utf8proc_int32_t>(cp));
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    auto cp = points[i];
    if (cp == 0x130) {
      out += "i\xCC\x87";  // the dot stays as a combining mark
      continue;
    }
    if (cp == 0x3A3) {
      // Σ ends a word when a cased letter comes before it and none after.
      bool before = i > 0 && is_cased_letter(points[i - 1]);
      bool after = i + 1 < points.size() && is_cased_letter(points[i + 1]);
      append_code_point(out, before && !after ? 0x3C2 : 0x3C3);
      continue;
    }
    append_code_point(out, utf8proc_tolower(cp));
  }
  return out;
}

// Undoes backslash and percent escapes in a single pass, so a link written `My%20Plan.md` matches
// `My Plan.md`. Decoded characters are not read again: `%2528` becomes `%28`, not `(`.
bool mentions_project_paths(std::string_view text, std::string_view file_name, std::string_view asset_folder_name) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A backslash before other characters is kept, which lets a folder name followed by `\` match
    // below.
    if (c == '\\' && i + 1 < text.size() && std::string_view("()<>[]").find(text[i + 1]) != std::string_view::npos) {
      decoded += text[++i];
    } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
               hex_value(text[i + 2]) >= 0) {
      decoded += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      decoded += c;
    }
  }
  // Percent escapes can produce broken byte sequences, so invalid UTF-8 is replaced after
  // decoding. The text and both names get the same treatment, or they would not compare equal.
  auto haystack = lower_case_full(text::replace_invalid_utf8(decoded));
  auto name = lower_case_full(text::replace_invalid_utf8(file_name));
  auto folder = lower_case_full(text::replace_invalid_utf8(asset_folder_name));
  // The folder counts only with a separator after it, so its name as a plain word in a sentence is
  // no mention. The file name matches anywhere, even inside a longer name.
  return haystack.find(name) != std::string::npos || haystack.find(folder + "/") != std::string::npos ||
         haystack.find(folder + "\\") != std::string::npos;
}

// Checks the form, not whether the language exists: `pt-BR` and `zh-Hant` pass, `e` fails on its
// length and `en-` on its empty last piece.
bool is_language_tag(std::string_view text) {
  std::size_t start = 0;
  bool first = true;
  for (;;) {
    auto end = text.find('-', start);
    auto piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (first) {
      if (piece.size() < 2 || piece.size() > 3) return false;
      for (char c : piece)
        if (!ascii_letter(c)) return false;
    } else {
      if (piece.empty()) return false;
      for (char c : piece)
        if (!ascii_letter(c) && !ascii_digit(c)) return false;
    }
    if (end == std::string_view::npos) return true;
    first = false;
    start = end + 1;
  }
}

// Splits from the right, so the stem may hold underscores: `my_story_pt-BR_v002.json` gives the
// version `v002`, the tag `pt-BR` and the stem `my_story`. Only the stem is returned.
std::optional<std::string> parse_translation_file_name(std::string_view name) {
  if (name.size() < 5 || upper_ascii(name.substr(name.size() - 5)) != ".JSON") return std::nullopt;
  auto base = name.substr(0, name.size() - 5);
  auto last = base.rfind('_');
  if (last == std::string_view::npos) return std::nullopt;
  auto version = base.substr(last + 1);
  if (version.size() < 2 || (version[0] != 'v' && version[0] != 'V')) return std::nullopt;
  for (char c : version.substr(1))
    if (!ascii_digit(c)) return std::nullopt;
  // With `last` at 0, `last - 1` would wrap to the largest value and `rfind` would search the
  // whole name.
  if (last == 0) return std::nullopt;
  auto second = base.rfind('_', last - 1);
  if (second == std::string_view::npos || second == 0) return std::nullopt;
  if (!is_language_tag(base.substr(second + 1, last - second - 1))) return std::nullopt;
  return std::string(base.substr(0, second));
}

std::string content_fingerprint(std::string_view text) { return document_io::sha256_hex(text); }

// Compares device and inode after following links, so a link and its target, or two spellings of
// one path, count as the same. False when either path cannot be looked up.
bool same_existing_path(files::FileSystem& fs, const std::filesystem::path& a, const std::filesystem::path& b) {
  // System calls read a path only up to its first NUL, so a shorter path would be looked up
  // instead.
  if (a.native().find('\0') != std::string::npos || b.native().find('\0') != std::string::npos) return false;
  auto sa = fs.stat(a, files::Follow::kLinks);
  if (!sa) return false;
  auto sb = fs.stat(b, files::Follow::kLinks);
  return sb && sa->device == sb->device && sa->inode == sb->inode;
}

// A path outside `folder` is shown whole; inside it the shared leading components are dropped, so
// `/a/b/c/d.md` under `/a/b` gives `c/d.md`. Replaced bytes make the result unfit for opening the
// file.
std::string relative_display_path(const std::filesystem::path& folder, const std::filesystem::path& path) {
  if (!path_starts_with(path, folder)) return display_path(path);
  auto all = path_components(path.native());
  auto skip = path_components(folder.native()).size();
  std::string out;
  for (std::size_t i = skip; i < all.size(); ++i) {
    if (!out.empty()) out += '/';
    out += all[i];
  }
  return text::replace_invalid_utf8(out);
}

}  // namespace tessmarch::projects

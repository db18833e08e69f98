#include "asset_access/folder_names.hpp"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>

#include "document_io/file_content.hpp"
#include "document_io/path_names.hpp"

namespace tessmarch::asset_access {

namespace {

std::string spell_out_german(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    // The seven precomposed letters are two bytes each: C3 84/A4 (Ä/ä), 96/B6
    // (Ö/ö), 9C/BC (Ü/ü), 9F (ß).
    if (static_cast<unsigned char>(name[i]) == 0xC3 && i + 1 < name.size()) {
      const char* replacement = nullptr;
      switch (static_cast<unsigned char>(name[i + 1])) {
        case 0x84: case 0xA4: replacement = "ae"; break;
        case 0x96: case 0xB6: replacement = "oe"; break;
        case 0x9C: case 0xBC: replacement = "ue"; break;
        case 0x9F: replacement = "ss"; break;
        default: break;
      }
      if (replacement) {
        out += replacement;
        ++i;
        continue;
      }
    }
    out.push_back(name[i]);
  }
  return out;
}

std::string nfkd(const std::string& text) {
  utf8proc_uint8_t* mapped = nullptr;
  auto length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.c_str()),
                             static_cast<utf8proc_ssize_t>(text.size()), &mapped,
                             static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT));
  if (length < 0) return text;  // not UTF-8: leave it to the walk, which drops such bytes
  std::unique_ptr<utf8proc_uint8_t, void (*)(void*)> owned(mapped, std::free);
  return std::string(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
}

void append_code_point(std::string& out, utf8proc_int32_t cp) {
  if ((cp >= 'a' && cp <= 'z') || (cp >= '0' && cp <= '9')) {
    out.push_back(static_cast<char>(cp));
  } else if (!out.empty() && out.back() != '-') {
    out.push_back('-');
  }
}

}  // namespace

std::string slugify_folder_name(std::string_view name, std::string_view fallback) {
  auto decomposed = nfkd(spell_out_german(name));
  std::string out;
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(decomposed.data());
  auto remaining = static_cast<utf8proc_ssize_t>(decomposed.size());
  while (remaining > 0) {
    utf8proc_int32_t cp = 0;
    auto used = utf8proc_iterate(p, remaining, &cp);
    if (used <= 0) {
      // A stray byte counts as one character that is not a letter or digit.
      append_code_point(out, -1);
      used = 1;
    } else if (cp >= 0x300 && cp <= 0x36F) {
      p += used;
      remaining -= used;
      continue;
    } else {
      // After NFKD no code point left has a multi-character lower-case form (only
      // U+0130 has one, and it decomposes), so the simple mapping is the full one.
      append_code_point(out, utf8proc_tolower(cp));
    }
    p += used;
    remaining -= used;
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out.empty() ? std::string(fallback) : out;
}

std::string document_asset_folder_name_from_path(const std::filesystem::path& document_path) {
  auto name = document_io::file_name_of(document_path);
  std::string text = name && document_io::is_valid_utf8(*name) ? *name : "Untitled Document";
  if (auto cut = text.find_last_of("/\\"); cut != std::string::npos) text = text.substr(cut + 1);
  std::string stem = text;
  if (auto dot = text.rfind('.'); dot != std::string::npos && dot != 0 && text != "..") stem = text.substr(0, dot);
  return "doc-" + slugify_folder_name(stem, "untitled-document");
}

std::string board_asset_folder_name(std::string_view board_name) {
  return "board-" + slugify_folder_name(board_name, "untitled-board");
}

}  // namespace tessmarch::asset_access

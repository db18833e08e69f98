/*
 * Turns a typed name into a single path component by replacing characters one byte at a time, then
 * trimming what is left; the fallback is returned as given.
 */
#include "asset_access/display_names.hpp"

#include "platform/text/unicode_text.hpp"

namespace tessmarch::asset_access {

std::string sanitize_display_name(std::string_view name, std::string_view fallback) {
  std::string out;
  for (char c : text::trim_white_space(name)) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes of multi-byte UTF-8 characters are 0x80 or above and pass unchanged; without the
    // unsigned cast they could be negative and count as controls.
    const bool replaced = byte < 0x20 || c == '"' || c == '*' || c == '/' || c == ':' || c == '<' || c == '>' ||
                          c == '?' || c == '\\' || c == '|';
    out.push_back(replaced ? '-' : c);
  }
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  // Removing a final "." can expose other white space, such as a no-break space.
  std::string trimmed(text::trim_white_space(out));
  return trimmed.empty() ? std::string(fallback) : trimmed;
}

}  // namespace tessmarch::asset_access

/*
 * Filters UTF-8 in one pass without decoding it: control characters are single bytes, and the two
 * noncharacters are matched as three-byte patterns.
 */
#include "docx_export/xml_text.hpp"

namespace tessmarch::docx_export {

namespace {

// The unsigned parameter matters: as signed values, the bytes of non-ASCII letters would compare
// below 0x20 and be dropped.
bool forbidden_control(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

// U+FFFE and U+FFFF: EF BF BE and EF BF BF.
bool noncharacter_at(std::string_view text, std::size_t at) {
  return at + 2 < text.size() && static_cast<unsigned char>(text[at]) == 0xef &&
         static_cast<unsigned char>(text[at + 1]) == 0xbf &&
         (static_cast<unsigned char>(text[at + 2]) & 0xfe) == 0xbe;
}

}  // namespace

std::string xml_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (forbidden_control(static_cast<unsigned char>(text[at]))) continue;
    if (noncharacter_at(text, at)) {
      // Two here and one from the loop's own step pass over all three bytes.
      at += 2;
      continue;
    }
    out.push_back(text[at]);
  }
  return out;
}

}  // namespace tessmarch::docx_export

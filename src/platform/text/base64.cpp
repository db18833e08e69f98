/*
 * Decodes Base64 through a reverse table built at compile time, which maps each byte to its
 * six-bit value or to a marker for bytes outside the alphabet. The decoder counts the padding
 * once, then packs each four characters into a 24-bit group and takes up to three bytes from it,
 * giving up at the first irregularity.
 */
#include "platform/text/base64.hpp"

#include <array>

namespace tessmarch::text {

namespace {

constexpr std::uint8_t kInvalid = 0xff;

constexpr std::array<std::uint8_t, 256> make_table() {
  std::array<std::uint8_t, 256> table{};
  for (auto& entry : table) entry = kInvalid;
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < kAlphabet.size(); ++i)
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  return table;
}
constexpr auto kTable = make_table();

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_base64_strict(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t at = 0; at < text.size(); at += 4) {
    const bool last = at + 4 == text.size();
    // Only the last group may be short, so an earlier "=" goes through the table and is refused
    // there.
    const std::size_t digits = last ? 4 - padding : 4;
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      std::uint32_t value = 0;
      if (i < digits) {
        value = kTable[static_cast<unsigned char>(text[at + i])];
        if (value == kInvalid) return std::nullopt;
      } else if (text[at + i] != '=') {
        return std::nullopt;
      }
      group = (group << 6) | value;
    }
    // Canonical form: the bits under the padding are zero.
    if (digits == 3 && (group & 0xff) != 0) return std::nullopt;
    // "QQ==" gives group 0x410000 and the single byte 0x41; "QR==" gives 0x411000, whose leftover
    // 0x1000 is refused.
    if (digits == 2 && (group & 0xffff) != 0) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(group >> 16));
    if (digits > 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
    if (digits > 3) out.push_back(static_cast<std::uint8_t>(group));
  }
  return out;
}

}  // namespace tessmarch::text

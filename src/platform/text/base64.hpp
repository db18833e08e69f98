// Strict Base64 (RFC 4648, standard alphabet, canonical "=" padding). GLib's
// decoder skips what it does not know, so a damaged text would decode to other
// bytes instead of failing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tessmarch::text {

// Nothing when the text is not canonical Base64: a character outside the alphabet
// (white space included), a length that is not a multiple of four, padding other
// than one or two final "=", or non-zero bits under the padding.
std::optional<std::vector<std::uint8_t>> decode_base64_strict(std::string_view text);

}  // namespace tessmarch::text

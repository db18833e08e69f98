// Small Unicode helpers on UTF-8 text: white space as Unicode defines it, and
// lower case by code point.
#pragma once

#include <string>
#include <string_view>

namespace tessmarch::text {

// The Unicode White_Space property.
bool is_white_space(char32_t code_point);

// Without leading and trailing Unicode white space. Bytes that are not UTF-8 are
// kept as they are.
std::string_view trim_white_space(std::string_view text);

// Each code point mapped to its simple lower case; bytes that are not UTF-8 are
// kept as they are.
std::string to_lower(std::string_view text);

// Canonical composition (NFC); text that is not valid UTF-8 is answered unchanged.
std::string to_nfc(std::string_view text);

// A letter or a number of any script (general categories L and N).
bool is_letter_or_digit(char32_t code_point);

// Decodes one code point at `pos`, advancing it; answers -1 (and advances by one
// byte) for a byte that does not start a valid UTF-8 sequence.
long next_code_point(std::string_view text, std::size_t& pos);

}  // namespace tessmarch::text

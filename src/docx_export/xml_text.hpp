// Text as it may stand in an XML 1.0 part.
#pragma once

#include <string>
#include <string_view>

namespace tessmarch::docx_export {

// The UTF-8 text without the characters XML 1.0 forbids (U+0000 to U+0008, U+000B,
// U+000C, U+000E to U+001F, U+FFFE, U+FFFF): not even a character reference may
// name them, so one of them anywhere makes the whole file unreadable.
std::string xml_text(std::string_view text);

}  // namespace tessmarch::docx_export

// The main document part of a Word package, read within limits: a crafted file can
// neither exhaust memory by inflating nor reach entity expansion through a DOCTYPE.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "platform/result.hpp"

namespace tessmarch::docx_import {

inline constexpr std::size_t kMaxMainPartBytes = 64u * 1024u * 1024u;

// The inflated XML of the package's main document part.
Result<std::string> read_main_part(std::string_view package_bytes, std::size_t limit = kMaxMainPartBytes);

// Parses a part; a DOCTYPE is refused.
Result<bool> parse_part(const std::string& xml, pugi::xml_document& into);

}  // namespace tessmarch::docx_import

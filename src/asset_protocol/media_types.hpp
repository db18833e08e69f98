// The media type of a served file: from its first bytes where they carry a known
// signature, else from its extension.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tessmarch::asset_protocol {

inline constexpr std::size_t kSniffBytes = 8192;

// `head` is the start of the file (up to kSniffBytes). A path ending in ".svg"
// skips the signatures. The extension map is case-sensitive; what it does not
// know is "application/octet-stream", so an unknown file is never a page.
std::string_view media_type_for(std::span<const std::uint8_t> head, std::string_view path);

// The type a signature at the start of `head` names, or "" for none.
std::string_view sniffed_media_type(std::span<const std::uint8_t> head);

}  // namespace tessmarch::asset_protocol

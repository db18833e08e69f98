// The one part of a story-map side file the backend reads: the envelope's
// `formatVersion`. The interface owns and checks everything else in the file.
#pragma once

#include <string_view>

#include "platform/result.hpp"

namespace tessmarch::story_map_store {

inline constexpr char kUnsupportedFormat[] = "Unsupported Story Map format";

// Accepts content of at most 32 MiB that is one JSON value: an object with the key
// `formatVersion` (other keys ignored) or an array of exactly one element, holding
// version 1 or 2. A parse fault is reported as "{} at line {} column {}" with the
// 1-based position of the offending character.
Result<void> validate_format(std::string_view content);

}  // namespace tessmarch::story_map_store

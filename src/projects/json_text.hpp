// Reading project JSON (session files, plans) into values, with the reader's error
// as "{} at line {} column {}" and a bound on nesting, so the walkers that recurse
// over a session never run out of stack.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/result.hpp"

namespace tessmarch::projects {

inline constexpr std::size_t kMaxJsonDepth = 512;
inline constexpr char kJsonReaderError[] = "{} at line {} column {}";

// The whole text as one JSON value (only white space may follow it).
Result<nlohmann::json> parse_json_text(std::string_view text);

// The 1-based line and column of the byte at `offset` (columns count bytes).
std::pair<std::size_t, std::size_t> line_and_column(std::string_view text, std::size_t offset);

// nlohmann's message without its "[json.exception...] " and position prefixes.
std::string reader_message(std::string_view what);

}  // namespace tessmarch::projects

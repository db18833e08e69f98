// The records of an AI stream as the interface receives them on its channel:
// "type" first, the other members in their declared order, null for what the
// provider did not report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ai/errors.hpp"

namespace tessmarch::ai::events {

nlohmann::ordered_json delta(std::string_view text);
nlohmann::ordered_json progress(std::string_view phase, std::uint64_t reasoning_chars);
nlohmann::ordered_json done(const std::optional<std::string>& finish_reason,
                            std::optional<std::uint64_t> input_tokens, std::optional<std::uint64_t> output_tokens);
nlohmann::ordered_json error(const AiError& error);

}  // namespace tessmarch::ai::events

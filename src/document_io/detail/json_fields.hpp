// Reading stored and received records field by field, with the readers' messages
// that the interface shows ("missing field `hash`", "invalid type: ...").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tessmarch::document_io::detail {

// How a value is named in "invalid type: {}, expected {}".
std::string describe_json(const nlohmann::json& value);

[[noreturn]] void refuse(std::string message);
[[noreturn]] void refuse_type(const nlohmann::json& found, std::string_view expected);

// Throws "missing field `{}`" when absent.
const nlohmann::json& required_field(const nlohmann::json& object, std::string_view name);
std::string string_field(const nlohmann::json& object, std::string_view name);
std::uint64_t unsigned_field(const nlohmann::json& object, std::string_view name);
// Absent and null are both nullopt.
std::optional<std::uint64_t> optional_unsigned_field(const nlohmann::json& object, std::string_view name);

// Parses JSON text whole (trailing characters refused) and refuses an object
// that names a field twice with "duplicate field `{}`", which a plain parse would
// silently collapse. Throws std::invalid_argument.
nlohmann::json parse_strict(std::string_view text);

}  // namespace tessmarch::document_io::detail

/*
 * Names a JSON value by its type for use in messages, quoting the value itself for booleans,
 * numbers and strings, while containers and binary data are named by type alone.
 */
#include "platform/text/json_value_text.hpp"

#include <cstdint>

#include <fmt/format.h>

namespace tessmarch::text {

std::string describe_json_value(const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null: return "null";
    case Type::boolean: return fmt::format("boolean `{}`", value.get<bool>());
    case Type::number_integer: return fmt::format("integer `{}`", value.get<std::int64_t>());
    case Type::number_unsigned: return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case Type::number_float: return fmt::format("floating point `{}`", value.get<double>());
    case Type::string:
      // dump() adds the quotes and escapes; its default strict handler would throw on invalid
      // UTF-8, so replacement is asked for.
      return fmt::format("string {}", value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    case Type::array: return "sequence";
    case Type::object: return "map";
    case Type::binary: return "byte array";
    case Type::discarded: break;
  }
  return "unknown value";
}

}  // namespace tessmarch::text

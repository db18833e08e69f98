// How a JSON value is named in a type error: "string \"x\"", "integer `3`", "map", ...
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace tessmarch::text {

// Never throws: text that is not valid UTF-8 is shown with replacement characters.
std::string describe_json_value(const nlohmann::json& value);

}  // namespace tessmarch::text

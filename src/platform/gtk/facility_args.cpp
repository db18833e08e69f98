/*
 * Reads typed values from the JSON arguments of one call and reports a wrong type or an absent key
 * with the key and the operation named. The optional readers check the type on top of `find`; the
 * required ones build on them and add just the error for absence. The name and the arguments are
 * held by reference, so both must outlive the object.
 */
#include "platform/gtk/facility_args.hpp"

#include <cmath>

#include <fmt/format.h>

namespace tessmarch::gtk {

// Arguments that are not an object, an absent key and a JSON null all give a null pointer, so
// {"baseDir": null} reads like {}. The pointer leads into the caller's JSON.
const nlohmann::ordered_json* FacilityArgs::find(std::string_view key) const {
  if (!args_.is_object()) return nullptr;
  auto it = args_.find(key);
  if (it == args_.end() || it->is_null()) return nullptr;
  return &*it;
}

Error FacilityArgs::missing(std::string_view key) const {
  return Error(fmt::format("command {} missing required key {}", operation_, key));
}

Error FacilityArgs::mistyped(std::string_view key, std::string_view expected) const {
  return Error(fmt::format("invalid args `{}` for command `{}`: expected {}", key, operation_, expected));
}

Result<std::string> FacilityArgs::text(std::string_view key) const {
  auto value = optional_text(key);
  if (!value) return value.error();
  // An empty string is a present value and passes; only an absent or null key fails here.
  if (!*value) return missing(key);
  return std::move(**value);
}

Result<std::optional<std::string>> FacilityArgs::optional_text(std::string_view key) const {
  const auto* value = find(key);
  if (!value) return std::optional<std::string>();
  if (!value->is_string()) return mistyped(key, "a string");
  return std::optional<std::string>(value->get<std::string>());
}

Result<double> FacilityArgs::number(std::string_view key) const {
  auto value = optional_number(key);
  if (!value) return value.error();
  if (!*value) return missing(key);
  return **value;
}

Result<std::optional<double>> FacilityArgs::optional_number(std::string_view key) const {
  const auto* value = find(key);
  if (!value) return std::optional<double>();
  // Integers pass too and become doubles, exact up to 2^53.
  if (!value->is_number()) return mistyped(key, "a number");
  double number = value->get<double>();
  if (!std::isfinite(number)) return mistyped(key, "a finite number");
  return std::optional<double>(number);
}

Result<bool> FacilityArgs::flag(std::string_view key) const {
  auto value = optional_flag(key);
  if (!value) return value.error();
  if (!*value) return missing(key);
  return **value;
}

Result<std::optional<bool>> FacilityArgs::optional_flag(std::string_view key) const {
  const auto* value = find(key);
  if (!value) return std::optional<bool>();
  // No conversion takes place: 0, 1 and "true" are refused.
  if (!value->is_boolean()) return mistyped(key, "a boolean");
  return std::optional<bool>(value->get<bool>());
}

nlohmann::ordered_json FacilityArgs::value(std::string_view key) const {
  const auto* value = find(key);
  return value ? *value : nlohmann::ordered_json(nullptr);
}

}  // namespace tessmarch::gtk

// Reads the arguments of one facility call, with the same kind of error texts as
// the command arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/result.hpp"

namespace tessmarch::gtk {

class FacilityArgs {
 public:
  FacilityArgs(std::string_view operation, const nlohmann::ordered_json& args) : operation_(operation), args_(args) {}

  Result<std::string> text(std::string_view key) const;
  // Absent or null: nothing.
  Result<std::optional<std::string>> optional_text(std::string_view key) const;
  Result<double> number(std::string_view key) const;
  Result<std::optional<double>> optional_number(std::string_view key) const;
  Result<bool> flag(std::string_view key) const;
  Result<std::optional<bool>> optional_flag(std::string_view key) const;
  // The member itself, JSON null when absent.
  nlohmann::ordered_json value(std::string_view key) const;
  const nlohmann::ordered_json& whole() const { return args_; }

 private:
  const nlohmann::ordered_json* find(std::string_view key) const;
  Error missing(std::string_view key) const;
  Error mistyped(std::string_view key, std::string_view expected) const;

  std::string_view operation_;
  const nlohmann::ordered_json& args_;
};

}  // namespace tessmarch::gtk

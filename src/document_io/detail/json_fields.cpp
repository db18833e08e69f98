/*
 * Reads fields out of parsed JSON and turns each mismatch into a std::invalid_argument with a
 * fixed wording. The field readers share one lookup for required fields and one conversion for
 * unsigned numbers, so the same mistake reads the same everywhere. Parsing goes through a callback
 * that tracks the keys of each open object, since the finished value can no longer show that a key
 * came twice.
 */
#include "document_io/detail/json_fields.hpp"

#include <set>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

namespace tessmarch::document_io::detail {

using nlohmann::json;

// A string is dumped as JSON, so it appears quoted and escaped: a number wanted where `"x"` stands
// gives `invalid type: string "x", expected u64`.
std::string describe_json(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return fmt::format("boolean `{}`", value.get<bool>());
    case json::value_t::number_integer: return fmt::format("integer `{}`", value.get<std::int64_t>());
    case json::value_t::number_unsigned: return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case json::value_t::number_float: return fmt::format("floating point `{}`", value.get<double>());
    case json::value_t::string: return fmt::format("string {}", value.dump());
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    case json::value_t::binary: return "byte array";
    case json::value_t::discarded: break;
  }
  return "unknown value";
}

void refuse(std::string message) { throw std::invalid_argument(std::move(message)); }

void refuse_type(const json& found, std::string_view expected) {
  refuse(fmt::format("invalid type: {}, expected {}", describe_json(found), expected));
}

// The reference points into `object` and lives no longer than it. A value that is not an object
// finds nothing, so it is reported as a missing field.
const json& required_field(const json& object, std::string_view name) {
  auto it = object.find(name);
  if (it == object.end()) refuse(fmt::format("missing field `{}`", name));
  return *it;
}

std::string string_field(const json& object, std::string_view name) {
  const auto& v = required_field(object, name);
  if (!v.is_string()) refuse_type(v, "a string");
  return v.get<std::string>();
}

namespace {
// The unsigned test comes first because is_number_integer is true for both kinds, and a value
// above the signed range must not pass through int64. A signed 7 is accepted, -3 is an invalid
// value, and 3.0 is an invalid type.
std::uint64_t as_unsigned(const json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>();
  if (v.is_number_integer()) {
    auto n = v.get<std::int64_t>();
    if (n >= 0) return static_cast<std::uint64_t>(n);
    refuse(fmt::format("invalid value: integer `{}`, expected u64", n));
  }
  refuse_type(v, "u64");
}
}  // namespace

std::uint64_t unsigned_field(const json& object, std::string_view name) {
  return as_unsigned(required_field(object, name));
}

std::optional<std::uint64_t> optional_unsigned_field(const json& object, std::string_view name) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return std::nullopt;
  return as_unsigned(*it);
}

namespace {

// Watches the keys of every open object while the DOM parser builds the value.
class DuplicateKeyWatch {
 public:
  // One key set per open object, innermost last, so `{"a":1,"b":{"a":2}}` passes while
  // `{"a":1,"a":2}` is caught. Returning true keeps every parsed value.
  bool operator()(int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start: open_.emplace_back(); break;
      case json::parse_event_t::object_end: open_.pop_back(); break;
      case json::parse_event_t::key: {
        auto key = parsed.get<std::string>();
        if (!open_.back().insert(key).second) duplicate_ = key;
        break;
      }
      default: break;
    }
    return true;
  }
  std::vector<std::set<std::string>> open_;
  std::optional<std::string> duplicate_;
};

}  // namespace

json parse_strict(std::string_view text) {
  // Held by pointer because the parser's callback is copyable: all copies then fill the one watch
  // that is read after the parse.
  auto watch = std::make_shared<DuplicateKeyWatch>();
  json value;
  try {
    value = json::parse(text.begin(), text.end(),
                        [watch](int depth, json::parse_event_t event, json& parsed) {
                          return (*watch)(depth, event, parsed);
                        });
  } catch (const json::exception& e) {
    refuse(e.what());
  }
  // Reached only for well-formed text, so a syntax error is reported ahead of a duplicate.
  if (watch->duplicate_) refuse(fmt::format("duplicate field `{}`", *watch->duplicate_));
  return value;
}

}  // namespace tessmarch::document_io::detail

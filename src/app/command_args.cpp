/*
 * Turns a call's payload into typed arguments. Readers look their key up through required() or
 * optional(), check the JSON type, and only then convert, because nlohmann's get() would quietly
 * turn -1 into a huge unsigned number. A value that does not fit throws ArgError, with mismatch()
 * and invalid_value() wording the type errors. Paths and handles pass path_refusal() as well.
 */
#include "app/command_args.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/text/json_value_text.hpp"
#include "platform/text/unicode_text.hpp"

namespace tessmarch::app {

// Keeps a pointer to the payload, not a copy, so the payload must outlive the reader.
ArgReader::ArgReader(std::string_view command, shell::InvokePayload& payload, std::string window_label)
    : command_(command), payload_(&payload), window_label_(std::move(window_label)) {}

// A bytes payload or JSON that is not an object gives the same error as an absent key. A key
// holding null counts as present, so the caller's type check reports it.
nlohmann::json& ArgReader::required(std::string_view key) const {
  if (auto* object = std::get_if<nlohmann::json>(payload_); object && object->is_object()) {
    auto it = object->find(key);
    if (it != object->end()) return *it;
  }
  throw ArgError(fmt::format("command {} missing required key {}", command_, key));
}

// Unlike required(), tells a bytes payload apart and refuses it; JSON that is not an object simply
// has no keys.
nlohmann::json* ArgReader::optional(std::string_view key) const {
  if (std::holds_alternative<shell::Bytes>(*payload_))
    throw ArgError(fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload",
                               command_, key));
  auto& object = std::get<nlohmann::json>(*payload_);
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

std::string ArgReader::invalid_value(std::string_view key, std::string_view message) const {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command_, message);
}

void ArgReader::mismatch(std::string_view key, const nlohmann::json& found, std::string_view expected) const {
  throw ArgError(
      invalid_value(key, fmt::format("invalid type: {}, expected {}", text::describe_json_value(found), expected)));
}

std::string ArgReader::reader_message(const std::exception& e) {
  // nlohmann prefixes its messages with "[json.exception.<kind>.<id>] "; the user
  // has no use for that part.
  std::string_view text = e.what();
  // Drops everything through the "] ", two characters counted from the bracket. A text without
  // this prefix is passed on whole.
  if (text.starts_with("[json.exception.")) {
    auto end = text.find("] ");
    if (end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

namespace {

// Accepts a non-negative number stored as signed too, as happens when JSON is built from a C++
// int. The unsigned test must come first: 2^63 read as int64_t would look negative. 5 passes; -1
// and 5.0 do not.
bool is_unsigned_integer(const nlohmann::json& v) {
  return v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0);
}

}  // namespace

std::string ArgReader::text(std::string_view key) const {
  auto& v = required(key);
  if (!v.is_string()) mismatch(key, v, "a string");
  // get_ref reaches the string inside the payload, so the move empties it there. A second read of
  // the key would still pass is_string() but no longer find the text.
  return std::move(v.get_ref<std::string&>());
}

std::optional<std::string> ArgReader::optional_text(std::string_view key) const {
  auto* v = optional(key);
  if (!v) return std::nullopt;
  if (!v->is_string()) mismatch(key, *v, "a string");
  return std::move(v->get_ref<std::string&>());
}

bool ArgReader::boolean(std::string_view key) const {
  const auto& v = required(key);
  if (!v.is_boolean()) mismatch(key, v, "a boolean");
  return v.get<bool>();
}

std::optional<bool> ArgReader::optional_bool(std::string_view key) const {
  const auto* v = optional(key);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) mismatch(key, *v, "a boolean");
  return v->get<bool>();
}

std::uint64_t ArgReader::u64(std::string_view key) const {
  const auto& v = required(key);
  if (!is_unsigned_integer(v)) mismatch(key, v, "u64");
  return v.get<std::uint64_t>();
}

std::optional<std::uint64_t> ArgReader::optional_unsigned(std::string_view key) const {
  const auto* v = optional(key);
  if (!v) return std::nullopt;
  // The limit matters where size_t is narrower than 64 bits; elsewhere it cannot be exceeded.
  if (!is_unsigned_integer(*v) || v->get<std::uint64_t>() > std::numeric_limits<std::size_t>::max())
    mismatch(key, *v, "usize");
  return v->get<std::uint64_t>();
}

double ArgReader::f64(std::string_view key) const {
  const auto& v = required(key);
  // Integers are accepted as well, so 3 reads as 3.0.
  if (!v.is_number()) mismatch(key, v, "f64");
  return v.get<double>();
}

float ArgReader::f32(std::string_view key) const {
  const auto& v = required(key);
  if (!v.is_number()) mismatch(key, v, "f32");
  return static_cast<float>(v.get<double>());
}

std::vector<std::string> ArgReader::texts(std::string_view key) const {
  auto& v = required(key);
  if (!v.is_array()) mismatch(key, v, "a sequence");
  std::vector<std::string> out;
  out.reserve(v.size());
  for (auto& item : v) {
    // Earlier items have already been moved out when a later one is refused; the throw ends the
    // reading, so the half-emptied array is not used.
    if (!item.is_string()) mismatch(key, item, "a string");
    out.push_back(std::move(item.get_ref<std::string&>()));
  }
  return out;
}

std::vector<std::uint8_t> ArgReader::bytes(std::string_view key) const {
  const auto& v = required(key);
  if (!v.is_array()) mismatch(key, v, "a sequence");
  std::vector<std::uint8_t> out;
  out.reserve(v.size());
  for (const auto& item : v) {
    // The range is checked before the cast, which would wrap 256 to 0. The error describes the
    // offending item, under the array's key.
    if (!is_unsigned_integer(item) || item.get<std::uint64_t>() > 255) mismatch(key, item, "u8");
    out.push_back(static_cast<std::uint8_t>(item.get<std::uint64_t>()));
  }
  return out;
}

std::optional<std::string_view> path_refusal(std::string_view path) {
  // Tested first, so a text with both faults reports the NUL. An empty path falls to the next test
  // and counts as not absolute.
  if (path.find('\0') != std::string_view::npos) return kPathHasNul;
  if (!path.starts_with('/')) return kPathNotAbsolute;
  return std::nullopt;
}

std::string ArgReader::path(std::string_view key, bool trimmed) const {
  auto value = text(key);
  // With `trimmed`, " /a/b " passes and is returned with its spaces; without it, the leading space
  // makes the path not absolute.
  if (auto refused = path_refusal(trimmed ? text::trim_white_space(value) : std::string_view(value)))
    throw ArgError(std::string(*refused));
  return value;
}

document_io::DocumentHandle ArgReader::handle(std::string_view key) const {
  const auto& value = required(key);
  document_io::DocumentHandle handle;
  // Covers only the decoding. An exception from resolve_handle below is not turned into an
  // ArgError here.
  try {
    handle = value.get<document_io::DocumentHandle>();
  } catch (const std::exception& e) {
    throw ArgError(invalid_value(key, reader_message(e)));
  }
  // Judged by the path the handle resolves to: a `file://` form may hide a NUL
  // behind %00.
  if (auto refused = path_refusal(document_io::resolve_handle(handle).native())) throw ArgError(std::string(*refused));
  return handle;
}

ChannelRef ArgReader::channel(std::string_view key) const {
  const auto& v = required(key);
  // The order matters: contains() guards v["channel"], since operator[] on a const object requires
  // the key to exist.
  if (!v.is_object() || !v.contains("channel") || !is_unsigned_integer(v["channel"]))
    mismatch(key, v, "a channel reference");
  return {v["channel"].get<std::uint64_t>(), window_label_};
}

}  // namespace tessmarch::app

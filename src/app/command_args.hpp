// Reading a command's arguments out of its payload, one key at a time, with the
// error texts the interface relies on. The first argument that cannot be read ends
// the call before any work is done.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/result.hpp"
#include "platform/shell/invoke.hpp"

namespace tessmarch::app {

// Thrown by ArgReader and caught by the dispatcher, which answers its error.
struct ArgError : std::runtime_error {
  explicit ArgError(std::string message) : std::runtime_error(message), error(std::move(message)) {}
  Error error;
};

// A channel the interface passed for streamed replies, bound to the calling window.
struct ChannelRef {
  std::uint64_t id = 0;
  std::string window_label;
};

// Describes a JSON value the way the type-mismatch messages name what was found.
std::string describe_json_value(const nlohmann::json& value);

// Texts are moved out of the payload rather than copied (a document can be tens of
// megabytes), so each key is read once.
class ArgReader {
 public:
  ArgReader(std::string_view command, shell::InvokePayload& payload, std::string window_label = "");

  std::string text(std::string_view key) const;
  std::optional<std::string> optional_text(std::string_view key) const;
  bool boolean(std::string_view key) const;
  std::optional<bool> optional_bool(std::string_view key) const;
  std::uint64_t u64(std::string_view key) const;
  std::optional<std::uint64_t> optional_unsigned(std::string_view key) const;
  double f64(std::string_view key) const;
  float f32(std::string_view key) const;
  std::vector<std::string> texts(std::string_view key) const;
  std::vector<std::uint8_t> bytes(std::string_view key) const;
  ChannelRef channel(std::string_view key) const;

  // A record read with its from_json; the reader's own message on failure.
  template <class T>
  T record(std::string_view key) const {
    const auto& value = required(key);
    try {
      return value.get<T>();
    } catch (const std::exception& e) {
      throw ArgError(invalid_value(key, reader_message(e)));
    }
  }
  template <class T>
  std::optional<T> optional_record(std::string_view key) const {
    const auto* value = optional(key);
    if (!value) return std::nullopt;
    try {
      return value->get<T>();
    } catch (const std::exception& e) {
      throw ArgError(invalid_value(key, reader_message(e)));
    }
  }

 private:
  nlohmann::json& required(std::string_view key) const;
  nlohmann::json* optional(std::string_view key) const;  // null when absent or null
  [[noreturn]] void mismatch(std::string_view key, const nlohmann::json& found, std::string_view expected) const;
  std::string invalid_value(std::string_view key, std::string_view message) const;
  static std::string reader_message(const std::exception& e);

  std::string command_;
  shell::InvokePayload* payload_;
  std::string window_label_;
};

}  // namespace tessmarch::app

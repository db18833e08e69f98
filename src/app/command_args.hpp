// Reading a command's arguments out of its payload, one key at a time, with the
// error texts the interface relies on. The first argument that cannot be read ends
// the call before any work is done.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "document_io/document_handle.hpp"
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

// The refusals of a path argument (a path text or the path a handle names). A NUL
// would cut the path short at the first file call and land on another file; a
// relative path would be taken against the program's own working folder.
inline constexpr char kPathHasNul[] = "Path contains a NUL character";
inline constexpr char kPathNotAbsolute[] = "Path must be absolute";

// Whether a path text may reach a file call: the refusal above, or nothing.
std::optional<std::string_view> path_refusal(std::string_view path);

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

  // A path text, refused unless it is absolute and free of NUL characters. With
  // `trimmed`, the check applies to the text without its surrounding white space
  // (the command trims it the same way); the text is returned as received.
  std::string path(std::string_view key, bool trimmed = false) const;
  // A document handle, refused unless the path it resolves to passes the same check.
  document_io::DocumentHandle handle(std::string_view key) const;

  // A record read with its from_json; the reader's own message on failure.
  template <class T>
  T record(std::string_view key) const {
    // Handles carry paths: they are read by handle(), which checks them.
    static_assert(!std::is_same_v<T, document_io::DocumentHandle>, "read a handle with ArgReader::handle");
    const auto& value = required(key);
    try {
      return value.get<T>();
    } catch (const std::exception& e) {
      throw ArgError(invalid_value(key, reader_message(e)));
    }
  }
  template <class T>
  std::optional<T> optional_record(std::string_view key) const {
    static_assert(!std::is_same_v<T, document_io::DocumentHandle>, "read a handle with ArgReader::handle");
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

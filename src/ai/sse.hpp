// Reading a streamed chat answer: bytes into server-sent events, and each event
// into the few facts the generation acts on. Pure; nothing here sends anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ai/provider.hpp"
#include "platform/result.hpp"

namespace tessmarch::ai {

namespace sse_item {
struct Text {
  std::string text;
  friend bool operator==(const Text&, const Text&) = default;
};
struct Reasoning {
  std::uint64_t chars = 0;  // code points of reasoning text; the text is not kept
  friend bool operator==(const Reasoning&, const Reasoning&) = default;
};
struct Stop {
  friend bool operator==(const Stop&, const Stop&) = default;
};
struct Finish {
  std::string reason;
  friend bool operator==(const Finish&, const Finish&) = default;
};
struct Usage {
  std::optional<std::uint64_t> input_tokens;
  std::optional<std::uint64_t> output_tokens;
  friend bool operator==(const Usage&, const Usage&) = default;
};
struct Error {
  std::string code;  // always "bad_response"
  friend bool operator==(const Error&, const Error&) = default;
};
struct Nothing {
  friend bool operator==(const Nothing&, const Nothing&) = default;
};
}  // namespace sse_item

using SseItem = std::variant<sse_item::Text, sse_item::Reasoning, sse_item::Stop, sse_item::Finish,
                             sse_item::Usage, sse_item::Error, sse_item::Nothing>;

inline constexpr char kInvalidStreamEncoding[] = "Invalid stream encoding.";

// The state of one response body. After an error it is not used again.
class SseEventBuffer {
 public:
  // Bounds what a misbehaving server can make one generation hold.
  static constexpr std::size_t kMaxPendingBytes = 2'000'000;
  static constexpr std::size_t kMaxEventBytes = 2'000'000;

  // The event lines ("data: " + the event's data) completed by this chunk, in
  // order; "Invalid stream encoding." for a line that is not UTF-8 or a limit passed.
  Result<std::vector<std::string>> push_chunk(std::string_view bytes);

 private:
  std::string pending_;
  std::vector<std::string> data_lines_;
  std::size_t data_bytes_ = 0;
};

namespace sse {

// Never empty, never failing: data that cannot be read gives an Error item.
std::vector<SseItem> decode_event(ProviderKind kind, std::string_view line);

}  // namespace sse

}  // namespace tessmarch::ai

/*
 * Builds the stream's records as ordered_json, which keeps members in insertion order, so the
 * sequence of assignments in each builder is the order the interface receives.
 */
#include "ai/stream_events.hpp"

namespace tessmarch::ai::events {

namespace {
// Keeps the key present when the value is unknown: input_tokens 12 gives 12, an empty optional
// gives null.
template <class T>
nlohmann::ordered_json or_null(const std::optional<T>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}
}  // namespace

nlohmann::ordered_json delta(std::string_view text) {
  nlohmann::ordered_json e;
  e["type"] = "delta";
  e["text"] = text;
  return e;
}

nlohmann::ordered_json progress(std::string_view phase, std::uint64_t reasoning_chars) {
  nlohmann::ordered_json e;
  e["type"] = "progress";
  e["phase"] = phase;
  e["reasoningChars"] = reasoning_chars;
  return e;
}

nlohmann::ordered_json done(const std::optional<std::string>& finish_reason,
                            std::optional<std::uint64_t> input_tokens, std::optional<std::uint64_t> output_tokens) {
  nlohmann::ordered_json e;
  e["type"] = "done";
  e["finishReason"] = or_null(finish_reason);
  e["inputTokens"] = or_null(input_tokens);
  e["outputTokens"] = or_null(output_tokens);
  return e;
}

nlohmann::ordered_json error(const AiError& error) {
  nlohmann::ordered_json e;
  e["type"] = "error";
  // An error that carries no code goes out as kBadResponse, so "code" is not null here.
  e["code"] = error.code.value_or(kBadResponse);
  e["message"] = error.message;
  return e;
}

}  // namespace tessmarch::ai::events

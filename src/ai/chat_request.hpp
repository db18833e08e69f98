// One chat exchange as the interface describes it, read strictly: a request that
// does not fit is refused before anything is sent to a provider.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ai/provider.hpp"

namespace tessmarch::ai {

struct ChatMessage {
  std::string role;  // passed through; only the exact "system" is singled out
  std::string content;
};

struct ChatRequest {
  std::string model;  // sent unchanged, not trimmed
  std::vector<ChatMessage> messages;
  std::optional<double> temperature;
  std::optional<std::uint32_t> max_tokens;
};

// Throw with a reader's message on a missing member, a wrong type, or a
// `maxTokens` that is negative, fractional or beyond 32 bits.
void from_json(const nlohmann::json& j, ChatMessage& message);
void from_json(const nlohmann::json& j, ChatRequest& request);

namespace provider {

// The streamed chat body of the kind's dialect: Anthropic for `anthropic`, the
// OpenAI style for every other kind. Members come out in ascending byte order.
nlohmann::json chat_body(ProviderKind kind, const ChatRequest& request);

}  // namespace provider

}  // namespace tessmarch::ai

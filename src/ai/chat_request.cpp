/*
 * Turns incoming JSON into a ChatRequest, and a ChatRequest into the body a provider receives.
 * Reading goes through small helpers that throw std::invalid_argument naming the offending member,
 * so a request that from_json completes has had its fields type-checked. chat_body then works from
 * that struct without checking again, and Anthropic differs from the other kinds in where system
 * text and the token limit go.
 */
#include "ai/chat_request.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

namespace tessmarch::ai {

namespace {

[[noreturn]] void invalid(std::string_view member, const nlohmann::json& found, std::string_view expected) {
  throw std::invalid_argument(fmt::format("`{}`: found {}, expected {}", member, found.dump(), expected));
}

// Returns a reference into `j`, which must outlive it. A member that is present but null counts as
// found and is left to the caller's type check.
const nlohmann::json& member(const nlohmann::json& j, std::string_view name) {
  auto it = j.find(name);
  if (it == j.end()) throw std::invalid_argument(fmt::format("missing field `{}`", name));
  return *it;
}

std::string text_member(const nlohmann::json& j, std::string_view name) {
  const auto& v = member(j, name);
  if (!v.is_string()) invalid(name, v, "a string");
  return v.get<std::string>();
}

// Absent and null both mean that no limit was given. nlohmann holds 4096 parsed from text as
// unsigned but the same value set from a C++ int as signed, hence the two checks. 4294967295 is
// accepted; 4294967296, -1 and 2.0 are refused.
std::optional<std::uint32_t> read_max_tokens(const nlohmann::json& j) {
  auto it = j.find("maxTokens");
  if (it == j.end() || it->is_null()) return std::nullopt;
  const auto& v = *it;
  constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
  if (v.is_number_unsigned() && v.get<std::uint64_t>() <= kMax) return static_cast<std::uint32_t>(v.get<std::uint64_t>());
  if (v.is_number_integer() && v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= kMax)
    return static_cast<std::uint32_t>(v.get<std::int64_t>());
  invalid("maxTokens", v, "u32");
}

}  // namespace

void from_json(const nlohmann::json& j, ChatMessage& message) {
  if (!j.is_object()) invalid("messages", j, "a message object");
  message.role = text_member(j, "role");
  message.content = text_member(j, "content");
}

void from_json(const nlohmann::json& j, ChatRequest& request) {
  if (!j.is_object()) invalid("request", j, "a request object");
  request.model = text_member(j, "model");
  const auto& messages = member(j, "messages");
  if (!messages.is_array()) invalid("messages", messages, "a sequence");
  request.messages.clear();
  request.messages.reserve(messages.size());
  for (const auto& m : messages) request.messages.push_back(m.get<ChatMessage>());
  request.temperature.reset();
  if (auto it = j.find("temperature"); it != j.end() && !it->is_null()) {
    // Integers pass too, so 1 is kept as 1.0; no range is enforced.
    if (!it->is_number()) invalid("temperature", *it, "f64");
    request.temperature = it->get<double>();
  }
  request.max_tokens = read_max_tokens(j);
}

namespace provider {

namespace {

// nlohmann's default object keeps its members sorted by name, which is the order
// the bodies must be written in.
nlohmann::json message_json(const ChatMessage& m) { return {{"content", m.content}, {"role", m.role}}; }

}  // namespace

nlohmann::json chat_body(ProviderKind kind, const ChatRequest& request) {
  nlohmann::json body = nlohmann::json::object();
  body["model"] = request.model;
  body["stream"] = true;
  // A double, so that an integral temperature is still written as a float (1.0).
  if (request.temperature) body["temperature"] = static_cast<double>(*request.temperature);
  auto messages = nlohmann::json::array();
  if (kind != ProviderKind::kAnthropic) {
    for (const auto& m : request.messages) messages.push_back(message_json(m));
    if (request.max_tokens) body["max_tokens"] = *request.max_tokens;
  } else {
    // Anthropic takes system text as a top-level field, not as a message. System messages "A" and
    // "B" are joined with a blank line between them, wherever they stood, and the others keep
    // their order.
    std::optional<std::string> system;
    for (const auto& m : request.messages) {
      if (m.role == "system") {
        system = system ? *system + "\n\n" + m.content : m.content;
      } else {
        messages.push_back(message_json(m));
      }
    }
    // Anthropic requires a limit, so 4096 is sent when none was given; the other dialect just
    // omits the member.
    body["max_tokens"] = request.max_tokens.value_or(4096);
    if (system) body["system"] = *system;
  }
  body["messages"] = std::move(messages);
  return body;
}

}  // namespace provider

}  // namespace tessmarch::ai

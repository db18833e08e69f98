// The six provider kinds, the connection a command call names, and how a typed
// base address becomes the address of a model list or of a chat request.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tessmarch::ai {

// The order is part of the contract: the connection probe tries kinds in it.
enum class ProviderKind {
  kOllama,
  kLmStudio,
  kOpenAiCompatibleLocal,
  kOpenAiCompatibleCloud,
  kAnthropic,
  kOpenRouter,
};

std::string_view wire_name(ProviderKind kind);
std::optional<ProviderKind> kind_from_wire(std::string_view name);
// The local kinds send no authentication.
bool is_local(ProviderKind kind);
// What the user is told when the kind's server could not be reached.
std::string_view unreachable_hint(ProviderKind kind);

struct ConnectionRef {
  std::string id;
  ProviderKind kind = ProviderKind::kOllama;
  std::string base_url;
};

// Throws on a missing member, a wrong type or a kind outside the six; other
// members are ignored.
void from_json(const nlohmann::json& j, ConnectionRef& connection);

namespace provider {

// Trims Unicode white space and trailing slashes; for Ollama and LM Studio also
// one trailing "/v1", since their templates name the server root.
std::string normalise_base_url(ProviderKind kind, std::string_view base_url);
std::string models_url(ProviderKind kind, std::string_view base_url);
std::string chat_url(ProviderKind kind, std::string_view base_url);

}  // namespace provider

}  // namespace tessmarch::ai

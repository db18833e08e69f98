// Model lists of a connection and the connection probe built on them.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ai/errors.hpp"
#include "ai/provider.hpp"
#include "platform/runtime/runtime.hpp"

namespace tessmarch::ai {

inline constexpr char kModelListUnreadable[] = "The model list could not be read.";
inline constexpr char kNotAModelEndpoint[] =
    "That address answered, but not with a model list. Check the base URL.";

// The ids of an Ollama list ("models"[].name) or of an OpenAI-style one ("data"[].id),
// in order; nullopt when the document is not such a list.
std::optional<std::vector<std::string>> parse_model_ids(ProviderKind kind, const nlohmann::json& document);

// Lists the connection's models with the explicit key, or the stored one.
Result<std::vector<std::string>> fetch_model_ids(runtime::Runtime& runtime, const ConnectionRef& connection,
                                                 const std::optional<std::string>& explicit_key,
                                                 std::chrono::milliseconds timeout);

struct ProbeResult {
  bool reachable = true;
  std::vector<std::string> models;
  std::string support;  // "compatible" for the OpenAI-compatible kinds, else "tested"
};

ProbeResult probe_result(ProviderKind kind, std::vector<std::string> models);
// {reachable, modelCount, models, support}, in that order.
nlohmann::ordered_json to_json(const ProbeResult& result);

}  // namespace tessmarch::ai

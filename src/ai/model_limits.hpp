// How large a context a model takes, how much it may write, and its prices, as far
// as the provider tells: LM Studio's loaded instances, Anthropic's model
// description, OpenRouter's catalogue. Nothing is cached; every call asks again.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "ai/errors.hpp"
#include "ai/provider.hpp"
#include "platform/runtime/runtime.hpp"

namespace tessmarch::ai::model_limits {

inline constexpr char kInvalidMetadata[] = "Invalid model metadata.";
inline constexpr char kInvalidEndpoint[] = "Invalid model endpoint.";

struct ModelPricing {
  double prompt = 0;
  double completion = 0;
  std::optional<double> batch_prompt;
  std::optional<double> batch_completion;
};

struct ModelLimits {
  std::optional<std::uint64_t> context_tokens;
  std::optional<std::uint64_t> max_output_tokens;
  std::optional<std::string> model;
  std::string source;
  std::optional<ModelPricing> pricing;
};

// Members in their declared order, absent values as null.
nlohmann::ordered_json to_json(const ModelPricing& pricing);
nlohmann::ordered_json to_json(const ModelLimits& limits);

// A JSON integer from 1 to 10,000,000; anything else counts as missing.
std::optional<std::uint64_t> token_count(const nlohmann::json* value);
// A JSON number, or a string that is exactly a decimal number, finite and not negative.
std::optional<double> price(const nlohmann::json* value);

// One LM Studio model instance.
ModelLimits loaded_context(const nlohmann::json& instance);
// Every loaded instance of the given model entries, in order.
std::vector<const nlohmann::json*> loaded_instances_of(const std::vector<const nlohmann::json*>& entries);
// The per-kind reading of a provider's answer; it never fails.
ModelLimits parse_limits(ProviderKind kind, std::string_view model, const nlohmann::json& document);

// The URL a kind's limits are read from; nullopt for the kinds that report none.
// Fails with "Invalid model endpoint." for an Anthropic base that is no absolute URL.
Result<std::optional<std::string>> limits_url(const ConnectionRef& connection, std::string_view model);

// The command's work: "unsupported" at once for the kinds that report no limits.
Result<ModelLimits> fetch(runtime::Runtime& runtime, const ConnectionRef& connection, std::string_view model,
                          std::chrono::milliseconds timeout);

}  // namespace tessmarch::ai::model_limits

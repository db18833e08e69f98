/*
 * Reads a model's context size, output limit and prices out of the JSON its provider answers with.
 * fetch takes the URL from limits_url, sends one request and hands the parsed document to
 * parse_limits, which picks a reader by provider kind. The readers walk the document through
 * member, which turns a missing or mistyped level into null, so a gap ends as an absent value and
 * not as an error. Errors come from the URL or the exchange; what the document lacks is told by
 * the source text.
 */
#include "ai/model_limits.hpp"

#include <charconv>
#include <cmath>

#include "ai/exchange.hpp"
#include "platform/http/request.hpp"

namespace tessmarch::ai::model_limits {

namespace {

using nlohmann::json;

// A larger figure is taken as missing, not cut down to this bound.
constexpr std::uint64_t kMaxTokens = 10'000'000;

// Accepts null for the object, so lookups can be nested without a check at each level. The result
// points into the document and must not outlive it. A member whose value is JSON null is found and
// gives a non-null pointer.
const json* member(const json* object, std::string_view name) {
  if (!object || !object->is_object()) return nullptr;
  auto it = object->find(name);
  return it == object->end() ? nullptr : &*it;
}

bool is_string_equal(const json* value, std::string_view text) {
  return value && value->is_string() && value->get_ref<const std::string&>() == text;
}

// Optional sign, digits with an optional point (at least one digit), optional exponent.
bool is_decimal(std::string_view s) {
  // The whole text is checked before from_chars sees it, because that function also accepts words
  // such as "inf" and "nan" and stops quietly at trailing text. "1.", ".5" and "-2e3" pass; an
  // empty text, ".", "1e" and " 1" do not.
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponent = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exponent;
    if (exponent == 0) return false;
  }
  return i == s.size();
}

ModelLimits only_source(std::string source) { return {std::nullopt, std::nullopt, std::nullopt, std::move(source), std::nullopt}; }

// Tries three matches in turn: a loaded instance whose id is the model, an entry whose key is the
// model, and last a sole loaded instance of whatever name. The id goes first over all entries,
// since it points at one instance while a key can cover several.
ModelLimits lm_studio(std::string_view model, const json& document) {
  // Entries of another type are left out here, so none of the three steps can pick one. The
  // pointers refer into the document.
  std::vector<const json*> entries;
  if (const json* models = member(&document, "models"); models && models->is_array())
    for (const auto& entry : *models)
      if (is_string_equal(member(&entry, "type"), "llm")) entries.push_back(&entry);

  for (const json* entry : entries) {
    const json* instances = member(entry, "loaded_instances");
    if (!instances || !instances->is_array()) continue;
    for (const auto& instance : *instances)
      if (instance.is_object() && is_string_equal(member(&instance, "id"), model)) return loaded_context(instance);
  }
  for (const json* entry : entries) {
    // The first entry with this key decides, as each path below returns. One instance gives its
    // context, none gives "not_loaded", and two or more give "ambiguous", because their context
    // lengths can differ.
    if (!is_string_equal(member(entry, "key"), model)) continue;
    const json* instances = member(entry, "loaded_instances");
    if (!instances || !instances->is_array() || instances->empty()) return only_source("not_loaded");
    if (instances->size() > 1) return only_source("ambiguous");
    return loaded_context(instances->front());
  }
  // Neither id nor key matched. A sole loaded instance is used although its name differs;
  // loaded_context puts that instance's own id into the result, so the caller can tell which one
  // was read.
  auto all = loaded_instances_of(entries);
  if (all.empty()) return only_source("not_loaded");
  if (all.size() > 1) return only_source("ambiguous");
  return loaded_context(*all.front());
}

ModelLimits anthropic(const json& document) {
  ModelLimits out;
  out.context_tokens = token_count(member(&document, "max_input_tokens"));
  out.max_output_tokens = token_count(member(&document, "max_tokens"));
  // The context size alone decides the source: a document with just max_tokens keeps its output
  // limit and still says "unavailable".
  out.source = out.context_tokens ? "provider" : "unavailable";
  return out;
}

// The list must not be null. Ids are compared exactly, and the first match wins when an id is
// listed twice.
const json* catalogue_entry(const json* data, std::string_view id) {
  for (const auto& element : *data)
    if (is_string_equal(member(&element, "id"), id)) return &element;
  return nullptr;
}

ModelLimits open_router(std::string_view model, const json& document) {
  const json* data = member(&document, "data");
  const json* entry = data && data->is_array() ? catalogue_entry(data, model) : nullptr;
  if (!entry) return only_source("not_listed");

  ModelLimits out;
  const json* top = member(entry, "top_provider");
  auto own = token_count(member(entry, "context_length"));
  auto top_context = token_count(member(top, "context_length"));
  // The smaller figure is the one both sides allow: 200,000 for the model and 128,000 for its top
  // provider give 128,000. When one is missing, the other stands.
  if (own && top_context) out.context_tokens = std::min(*own, *top_context);
  else out.context_tokens = own ? own : top_context;
  out.source = out.context_tokens ? "catalog" : "unavailable";
  out.max_output_tokens = token_count(member(top, "max_completion_tokens"));

  const json* pricing = member(entry, "pricing");
  auto prompt = price(member(pricing, "prompt"));
  auto completion = price(member(pricing, "completion"));
  // Prices are reported as a pair or not at all. A price of 0 counts as present, so a free model
  // still gets its pricing.
  if (prompt && completion) {
    ModelPricing p{*prompt, *completion, std::nullopt, std::nullopt};
    // Batch prices stand in an entry of their own, under the same id with ":batch" added. A model
    // that already ends that way gets no second suffix, and a missing batch entry or price leaves
    // the field empty.
    if (!model.ends_with(":batch")) {
      if (const json* batch = catalogue_entry(data, std::string(model) + ":batch")) {
        const json* batch_pricing = member(batch, "pricing");
        p.batch_prompt = price(member(batch_pricing, "prompt"));
        p.batch_completion = price(member(batch_pricing, "completion"));
      }
    }
    out.pricing = p;
  }
  return out;
}

template <class T>
json or_null(const std::optional<T>& value) {
  return value ? json(*value) : json(nullptr);
}

}  // namespace

nlohmann::ordered_json to_json(const ModelPricing& pricing) {
  nlohmann::ordered_json out;
  out["prompt"] = pricing.prompt;
  out["completion"] = pricing.completion;
  out["batchPrompt"] = or_null(pricing.batch_prompt);
  out["batchCompletion"] = or_null(pricing.batch_completion);
  return out;
}

nlohmann::ordered_json to_json(const ModelLimits& limits) {
  nlohmann::ordered_json out;
  out["contextTokens"] = or_null(limits.context_tokens);
  out["maxOutputTokens"] = or_null(limits.max_output_tokens);
  out["model"] = or_null(limits.model);
  out["source"] = limits.source;
  out["pricing"] = limits.pricing ? to_json(*limits.pricing) : nlohmann::ordered_json(nullptr);
  return out;
}

std::optional<std::uint64_t> token_count(const json* value) {
  if (!value) return std::nullopt;
  std::uint64_t n;
  // The parser stores integers without a minus sign as unsigned; the signed branch serves values
  // built in code. It tests for a positive value before the cast, since a negative one would wrap
  // to a huge count. A float such as 8192.0 counts as missing.
  if (value->is_number_unsigned()) n = value->get<std::uint64_t>();
  else if (value->is_number_integer() && value->get<std::int64_t>() > 0) n = static_cast<std::uint64_t>(value->get<std::int64_t>());
  else return std::nullopt;
  if (n < 1 || n > kMaxTokens) return std::nullopt;
  return n;
}

std::optional<double> price(const json* value) {
  if (!value) return std::nullopt;
  double n;
  if (value->is_number()) {
    n = value->get<double>();
  } else if (value->is_string()) {
    std::string_view text = value->get_ref<const std::string&>();
    if (!is_decimal(text)) return std::nullopt;
    // from_chars takes a leading minus but no plus.
    if (text.front() == '+') text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // A well-formed number can still be out of range for a double, as "1e999" is.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  } else {
    return std::nullopt;
  }
  // "-1" is a proper decimal and gets as far as this test.
  if (!std::isfinite(n) || n < 0) return std::nullopt;
  return n;
}

ModelLimits loaded_context(const json& instance) {
  ModelLimits out;
  out.context_tokens = token_count(member(member(&instance, "config"), "context_length"));
  // The id is reported even when the context length is missing.
  if (const json* id = member(&instance, "id"); id && id->is_string()) out.model = id->get<std::string>();
  out.source = out.context_tokens ? "loaded" : "unavailable";
  return out;
}

// Elements are passed on without a check of their type; loaded_context copes with one that is no
// object. The pointers stay valid as long as the document does.
std::vector<const json*> loaded_instances_of(const std::vector<const json*>& entries) {
  std::vector<const json*> all;
  for (const json* entry : entries) {
    const json* instances = member(entry, "loaded_instances");
    if (!instances || !instances->is_array()) continue;
    for (const auto& instance : *instances) all.push_back(&instance);
  }
  return all;
}

ModelLimits parse_limits(ProviderKind kind, std::string_view model, const json& document) {
  switch (kind) {
    case ProviderKind::kLmStudio: return lm_studio(model, document);
    case ProviderKind::kAnthropic: return anthropic(document);
    case ProviderKind::kOpenRouter: return open_router(model, document);
    // fetch has already answered for these kinds, as limits_url gives them no URL; this serves
    // direct callers.
    default: return only_source("unsupported");
  }
}

Result<std::optional<std::string>> limits_url(const ConnectionRef& connection, std::string_view model) {
  switch (connection.kind) {
    case ProviderKind::kLmStudio:
      // The normalised base has lost a trailing "/v1", so the version does not appear twice in the
      // path.
      return std::optional(provider::normalise_base_url(connection.kind, connection.base_url) + "/api/v1/models");
    case ProviderKind::kAnthropic: {
      auto url = http::with_path_segment(provider::models_url(connection.kind, connection.base_url), model);
      if (!url) return bad_response(kInvalidEndpoint);
      return std::optional(std::move(*url));
    }
    case ProviderKind::kOpenRouter:
      return std::optional(provider::models_url(connection.kind, connection.base_url));
    default:
      return std::optional<std::string>();
  }
}

Result<ModelLimits> fetch(runtime::Runtime& runtime, const ConnectionRef& connection, std::string_view model,
                          std::chrono::milliseconds timeout) {
  auto url = limits_url(connection, model);
  if (!url) return url.error();
  // Success without a URL is not a failure: the kind reports no limits, and no request is sent.
  if (!*url) return only_source("unsupported");
  http::Request request;
  request.url = std::move(**url);
  // The empty optional means that no explicit key is given, which leaves the connection's stored
  // one.
  auto document = send_for_json(runtime, {connection, std::move(request), timeout, std::nullopt, kInvalidMetadata});
  if (!document) return document.error();
  return parse_limits(connection.kind, model, *document);
}

}  // namespace tessmarch::ai::model_limits

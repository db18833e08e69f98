/*
 * Fetches a connection's model list and reduces it to the ids, in the provider's order.
 * fetch_model_ids builds the URL, sends the request and has parse_model_ids read the answer;
 * probe_result and to_json turn such a list into a probe's reply. A single unreadable entry is
 * skipped, while a document without the expected array is an error.
 */
#include "ai/model_list.hpp"

#include "ai/exchange.hpp"

namespace tessmarch::ai {

std::optional<std::vector<std::string>> parse_model_ids(ProviderKind kind, const nlohmann::json& document) {
  const bool ollama = kind == ProviderKind::kOllama;
  const char* list_member = ollama ? "models" : "data";
  const char* id_member = ollama ? "name" : "id";
  if (!document.is_object()) return std::nullopt;
  auto list = document.find(list_member);
  if (list == document.end() || !list->is_array()) return std::nullopt;
  std::vector<std::string> ids;
  for (const auto& element : *list) {
    // A list without one usable entry gives an empty vector, which is a success and differs from
    // nullopt.
    if (!element.is_object()) continue;
    auto id = element.find(id_member);
    if (id != element.end() && id->is_string()) ids.push_back(id->get<std::string>());
  }
  return ids;
}

Result<std::vector<std::string>> fetch_model_ids(runtime::Runtime& runtime, const ConnectionRef& connection,
                                                 const std::optional<std::string>& explicit_key,
                                                 std::chrono::milliseconds timeout) {
  http::Request request;
  request.url = provider::models_url(connection.kind, connection.base_url);
  auto document = send_for_json(runtime, {connection, std::move(request), timeout, explicit_key, kModelListUnreadable});
  if (!document) return document.error();
  auto ids = parse_model_ids(connection.kind, *document);
  // The answer was JSON but of another shape, so the user is pointed to the base URL.
  if (!ids) return ai_error("not_a_model_endpoint", kNotAModelEndpoint);
  return std::move(*ids);
}

// Takes a list already obtained, so reachable is true even when the list is empty.
ProbeResult probe_result(ProviderKind kind, std::vector<std::string> models) {
  const bool compatible = kind == ProviderKind::kOpenAiCompatibleLocal || kind == ProviderKind::kOpenAiCompatibleCloud;
  return {true, std::move(models), compatible ? "compatible" : "tested"};
}

nlohmann::ordered_json to_json(const ProbeResult& result) {
  nlohmann::ordered_json out;
  out["reachable"] = result.reachable;
  out["modelCount"] = result.models.size();
  out["models"] = result.models;
  out["support"] = result.support;
  return out;
}

}  // namespace tessmarch::ai

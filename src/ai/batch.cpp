/*
 * Sends one chat request as a provider batch, then polls or deletes that batch by its id.
 * Submitting wraps the request under a fixed custom id, and reading a completed batch looks for
 * the result line with that id. Errors travel on two levels: a call that fails or cannot be read
 * gives a failed Result, while a batch that ended badly gives a successful Result whose status
 * carries the error. Each network call first checks that the connection is an OpenRouter one. The
 * functions keep no state between calls, so the caller must hold on to the batch id.
 */
#include "ai/batch.hpp"

#include <cmath>

#include <fmt/format.h>

#include "ai/exchange.hpp"
#include "platform/http/request.hpp"
#include "platform/text/unicode_text.hpp"

namespace tessmarch::ai::batch {

namespace {

using nlohmann::json;

constexpr char kUnsupported[] = "Batch requests are available for OpenRouter connections only.";
constexpr char kInvalidEndpoint[] = "Invalid batch endpoint.";
constexpr char kStatusUnreadable[] = "The batch status could not be read.";
constexpr char kReceiptUnreadable[] = "The batch receipt could not be read.";
constexpr char kRequestFailed[] = "The batch request failed.";

// Returns null for a null pointer, a non-object or a missing key, so lookups can be chained
// through several levels with a single check at the end. The result points into the document and
// lives only as long as it does.
const json* member(const json* object, std::string_view name) {
  if (!object || !object->is_object()) return nullptr;
  auto it = object->find(name);
  return it == object->end() ? nullptr : &*it;
}

// Accepts non-negative integers only: 12 passes, while -1, 12.0 and "12" count as absent.
std::optional<std::uint64_t> unsigned_of(const json* value) {
  if (value && value->is_number_unsigned()) return value->get<std::uint64_t>();
  return std::nullopt;
}

std::optional<std::string> string_of(const json* value) {
  if (value && value->is_string()) return value->get<std::string>();
  return std::nullopt;
}

// Runs before any URL is built or request sent, so another kind of connection fails without
// network traffic.
Result<void> openrouter_only(const ConnectionRef& connection) {
  if (connection.kind != ProviderKind::kOpenRouter) return ai_error("batch_unsupported", kUnsupported);
  return ok();
}

std::string batches_url(const ConnectionRef& connection) {
  return provider::normalise_base_url(ProviderKind::kOpenRouter, connection.base_url) + "/batches";
}

// An empty id would name the list of all batches rather than one of them.
Result<std::string> batch_url(const ConnectionRef& connection, std::string_view batch_id) {
  if (batch_id.empty()) return bad_response(kInvalidEndpoint);
  // The id goes in as a single path segment, and an id that cannot be added is reported like an
  // empty one.
  auto url = http::with_path_segment(batches_url(connection), batch_id);
  if (!url) return bad_response(kInvalidEndpoint);
  return std::move(*url);
}

// The error of a completed batch's result line, if it has one; fills what it read.
std::optional<AiError> read_result(const json& document, BatchStatus& out) {
  const json* results = member(&document, "results");
  const json* line = results ? find_result(*results) : nullptr;
  if (!line) return ai_error(kIncompleteResponse, "The batch finished without a result.");

  const json* error = member(line, "error");
  const json* response = member(line, "response");
  // An explicit null error counts as none, but a missing or null response is a failure even
  // without an error. An error type of "rate_limit" gives "The batch request failed
  // (rate_limit).", and without a type the word in brackets is "error".
  if ((error && !error->is_null()) || !response || response->is_null()) {
    auto type = string_of(member(error, "type"));
    return bad_response(fmt::format("The batch request failed ({}).", type ? *type : "error"));
  }
  auto code = unsigned_of(member(response, "status_code"));
  if (!code) return bad_response(kRequestFailed);
  if (*code < 200 || *code > 299) {
    // This is the status of the request inside the batch, not of the call that fetched it. 429 is
    // treated like a direct HTTP 429, while a number outside 100 to 999, such as 1200, is no HTTP
    // status and gets the general message. The range check also makes the cast to long lossless.
    if (*code >= 100 && *code <= 999) return status_error(static_cast<long>(*code));
    return bad_response(kRequestFailed);
  }

  const json* body = member(response, "body");
  const json* choices = member(body, "choices");
  const json* choice = choices && choices->is_array() && !choices->empty() ? &choices->front() : nullptr;
  out.finish_reason = string_of(member(choice, "finish_reason"));
  const json* usage = member(body, "usage");
  const json* top_usage = member(&document, "usage");
  out.input_tokens = unsigned_of(member(usage, "prompt_tokens"));
  // The line's own usage comes first; the document's total stands in for each count that is
  // missing. With one request per batch the two describe the same work.
  if (!out.input_tokens) out.input_tokens = unsigned_of(member(top_usage, "prompt_tokens"));
  out.output_tokens = unsigned_of(member(usage, "completion_tokens"));
  if (!out.output_tokens) out.output_tokens = unsigned_of(member(top_usage, "completion_tokens"));

  // A missing or unlisted reason is no failure here; the text check below then decides.
  if (out.finish_reason) {
    const auto& reason = *out.finish_reason;
    if (reason == "length" || reason == "max_tokens") return ai_error(kOutputLimit, "The model reached its output limit.");
    if (reason == "content_filter" || reason == "tool_calls" || reason == "tool_use" || reason == "pause_turn" ||
        reason == "refusal")
      return ai_error(kIncompleteResponse, "The model did not finish a text response.");
  }
  auto text = string_of(member(member(choice, "message"), "content"));
  // White space alone counts as no text, but text that passes is stored untrimmed.
  if (!text || text::trim_white_space(*text).empty()) return ai_error(kIncompleteResponse, "The model returned no text.");
  out.text = std::move(text);
  return std::nullopt;
}

// Writes an absent value as an explicit null, so the key is present in the output either way.
template <class T>
nlohmann::ordered_json or_null(const std::optional<T>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

}  // namespace

nlohmann::ordered_json to_json(const BatchReceipt& receipt) {
  nlohmann::ordered_json out;
  out["batchId"] = receipt.batch_id;
  out["status"] = receipt.status;
  return out;
}

nlohmann::ordered_json to_json(const BatchStatus& status) {
  nlohmann::ordered_json out;
  out["status"] = status.status;
  out["total"] = status.total;
  out["completed"] = status.completed;
  out["failed"] = status.failed;
  out["text"] = or_null(status.text);
  out["finishReason"] = or_null(status.finish_reason);
  out["inputTokens"] = or_null(status.input_tokens);
  out["outputTokens"] = or_null(status.output_tokens);
  // JSON has no notation for infinity or NaN, so such a cost becomes null, like a missing one.
  out["cost"] = status.cost && std::isfinite(*status.cost) ? nlohmann::ordered_json(*status.cost)
                                                           : nlohmann::ordered_json(nullptr);
  if (status.error) {
    nlohmann::ordered_json error;
    // An error without a code of its own is reported under the general bad-response code.
    error["code"] = status.error->code.value_or(kBadResponse);
    error["message"] = status.error->message;
    out["error"] = std::move(error);
  } else {
    out["error"] = nullptr;
  }
  return out;
}

json submit_body(const ChatRequest& request) {
  std::string_view model = request.model;
  // Drops one ":batch" ending, six characters long, so "vendor/model:batch" is sent as
  // "vendor/model". Other names pass unchanged.
  if (model.ends_with(":batch")) model.remove_suffix(6);
  json messages = json::array();
  for (const auto& m : request.messages) messages.push_back({{"role", m.role}, {"content", m.content}});
  json body = {{"messages", std::move(messages)}};
  // Optional settings are left out when unset, which leaves the choice to the provider.
  if (request.temperature) body["temperature"] = *request.temperature;
  if (request.max_tokens) body["max_tokens"] = *request.max_tokens;
  return {
      {"endpoint", "/v1/chat/completions"},
      {"model", model},
      {"requests", json::array({{{"custom_id", kCustomId}, {"body", std::move(body)}}})},
  };
}

// Prefers the line with this program's custom id and falls back to the first line, so a result
// whose id is missing or changed can still be read. The pointer refers into the given array, which
// must outlive it.
const json* find_result(const json& results) {
  if (!results.is_array() || results.empty()) return nullptr;
  for (const auto& line : results) {
    const json* id = member(&line, "custom_id");
    if (id && id->is_string() && id->get_ref<const std::string&>() == kCustomId) return &line;
  }
  return &results.front();
}

// Fails only when the status itself is missing or not a string. Missing or malformed counts become
// 0, and a missing cost stays unset.
Result<BatchStatus> parse_status(const json& document) {
  auto status = string_of(member(&document, "status"));
  if (!status) return bad_response(kStatusUnreadable);
  BatchStatus out;
  out.status = *status;
  const json* counts = member(&document, "request_counts");
  out.total = unsigned_of(member(counts, "total")).value_or(0);
  out.completed = unsigned_of(member(counts, "completed")).value_or(0);
  out.failed = unsigned_of(member(counts, "failed")).value_or(0);
  if (const json* cost = member(member(&document, "usage"), "cost"); cost && cost->is_number())
    out.cost = cost->get<double>();

  // A status not named in this chain leaves the error empty, so the caller sees a batch without
  // text or error and can ask again. Only "completed" has its results read.
  if (*status == "failed") out.error = ai_error("batch_failed", "The batch failed at the provider.");
  else if (*status == "expired") out.error = ai_error("batch_expired", "The batch did not finish within 24 hours.");
  else if (*status == "cancelled" || *status == "cancelling")
    out.error = ai_error("batch_failed", "The batch was cancelled at the provider.");
  else if (*status == "completed") out.error = read_result(document, out);
  return out;
}

Result<BatchReceipt> submit(runtime::Runtime& runtime, const ConnectionRef& connection, const ChatRequest& request,
                            std::chrono::milliseconds timeout) {
  if (auto kind = openrouter_only(connection); !kind) return kind.error();
  http::Request post;
  post.method = "POST";
  post.url = batches_url(connection);
  post.headers.push_back({"Content-Type", "application/json"});
  // Bytes that are not valid UTF-8 are replaced by the replacement character; the default handler
  // would throw on them.
  post.body = submit_body(request).dump(-1, ' ', false, json::error_handler_t::replace);
  auto document = send_for_json(runtime, {connection, std::move(post), timeout, std::nullopt, kReceiptUnreadable});
  if (!document) return document.error();
  auto id = string_of(member(&*document, "id"));
  // Without an id the batch could be neither polled nor deleted, so a reply lacking one is a
  // failure even though the call went through.
  if (!id || id->empty()) return bad_response("The provider did not return a batch id.");
  // A missing status is filled in as "validating", which parse_status treats as still running.
  return BatchReceipt{std::move(*id), string_of(member(&*document, "status")).value_or("validating")};
}

Result<BatchStatus> status(runtime::Runtime& runtime, const ConnectionRef& connection, std::string_view batch_id,
                           std::chrono::milliseconds timeout) {
  if (auto kind = openrouter_only(connection); !kind) return kind.error();
  auto url = batch_url(connection, batch_id);
  if (!url) return url.error();
  http::Request get;
  get.url = std::move(*url);
  auto document = send_for_json(runtime, {connection, std::move(get), timeout, std::nullopt, kStatusUnreadable});
  if (!document) return document.error();
  // A batch that failed at the provider still comes back as a successful Result, with the error
  // inside the status.
  return parse_status(*document);
}

// True means the batch is gone, false that the provider refused with a conflict; everything else
// is an error.
Result<bool> remove(runtime::Runtime& runtime, const ConnectionRef& connection, std::string_view batch_id,
                    std::chrono::milliseconds timeout) {
  if (auto kind = openrouter_only(connection); !kind) return kind.error();
  auto url = batch_url(connection, batch_id);
  if (!url) return url.error();
  http::Request del;
  del.method = "DELETE";
  del.url = std::move(*url);
  // Uses the plain send, because the HTTP code decides the outcome and the body is not read.
  auto response = send(runtime, {connection, std::move(del), timeout, std::nullopt, kStatusUnreadable});
  if (!response) return response.error();
  const auto code = response->status;
  // 404 counts as success: a batch that no longer exists needs no deleting, so repeating the call
  // does no harm.
  if ((code >= 200 && code <= 299) || code == 404) return true;
  if (code == 409) return false;
  return status_error(code);
}

}  // namespace tessmarch::ai::batch

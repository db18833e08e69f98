// OpenRouter batches of one chat request: submission, status with its result, and
// deletion.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ai/chat_request.hpp"
#include "ai/errors.hpp"
#include "ai/provider.hpp"
#include "platform/runtime/runtime.hpp"

namespace tessmarch::ai::batch {

inline constexpr char kCustomId[] = "tessmarch-1";

struct BatchReceipt {
  std::string batch_id;
  std::string status;
};

struct BatchStatus {
  std::string status;
  std::uint64_t total = 0;
  std::uint64_t completed = 0;
  std::uint64_t failed = 0;
  std::optional<std::string> text;
  std::optional<std::string> finish_reason;
  std::optional<std::uint64_t> input_tokens;
  std::optional<std::uint64_t> output_tokens;
  std::optional<double> cost;
  std::optional<AiError> error;
};

// Members in their declared order, absent values as null.
nlohmann::ordered_json to_json(const BatchReceipt& receipt);
nlohmann::ordered_json to_json(const BatchStatus& status);

// The submission of one request: {endpoint, model (without one ":batch"), requests}.
nlohmann::json submit_body(const ChatRequest& request);
// The result line of our request in a batch's results: the one whose custom_id is
// ours, else the first; null when there is none.
const nlohmann::json* find_result(const nlohmann::json& results);
// Reads a provider's status document; errors of the batch itself are in `error`.
Result<BatchStatus> parse_status(const nlohmann::json& document);

Result<BatchReceipt> submit(runtime::Runtime& runtime, const ConnectionRef& connection, const ChatRequest& request,
                            std::chrono::milliseconds timeout);
Result<BatchStatus> status(runtime::Runtime& runtime, const ConnectionRef& connection, std::string_view batch_id,
                           std::chrono::milliseconds timeout);
// True when the batch is gone (also when it was gone already), false when the
// provider will not delete it yet.
Result<bool> remove(runtime::Runtime& runtime, const ConnectionRef& connection, std::string_view batch_id,
                    std::chrono::milliseconds timeout);

}  // namespace tessmarch::ai::batch

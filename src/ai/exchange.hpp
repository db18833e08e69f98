// One non-streaming call to a provider, in the order every such command follows:
// client, request, authentication, send. Transport failures and error statuses are
// mapped to AiErrors; a body that stops arriving is the command's "could not be
// read" failure.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ai/errors.hpp"
#include "ai/provider.hpp"
#include "platform/http/client.hpp"
#include "platform/runtime/runtime.hpp"

namespace tessmarch::ai {

struct Exchange {
  const ConnectionRef& connection;
  http::Request request;
  std::chrono::milliseconds timeout;
  std::optional<std::string> explicit_key;  // else the stored key, for the cloud kinds
  std::string_view unreadable;              // the text for a body that could not be read
};

// The answer of whatever status; its body was read only for 200 to 299.
Result<http::Response> send(runtime::Runtime& runtime, Exchange exchange);

// As send, for answers that must have a status of 200 to 299 and a JSON body.
Result<nlohmann::json> send_for_json(runtime::Runtime& runtime, Exchange exchange);

}  // namespace tessmarch::ai

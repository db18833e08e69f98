// The error record of every AI command, {code, message}: an Error that carries
// its code. Status and transport failures map onto it here, and so does a client
// that cannot start.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "ai/provider.hpp"
#include "platform/http/client.hpp"
#include "platform/http/failure.hpp"
#include "platform/result.hpp"
#include "platform/runtime/runtime.hpp"

namespace tessmarch::ai {

using AiError = Error;

inline constexpr char kBadResponse[] = "bad_response";
inline constexpr char kUnreachable[] = "unreachable";
inline constexpr char kCancelled[] = "cancelled";
inline constexpr char kIncompleteResponse[] = "incomplete_response";
inline constexpr char kOutputLimit[] = "output_limit";
inline constexpr char kNoConnection[] = "no_connection";

AiError ai_error(std::string code, std::string message);
AiError bad_response(std::string message);

// The phrase the HTTP standard registers for a status, or "<unknown status code>".
std::string_view reason_phrase(long status);

// For a status outside 200 to 299.
AiError status_error(long status);

// For a request that got no answer; always `unreachable`, with the kind's hint.
AiError transport_error(ProviderKind kind, const http::Failure& failure);

// "HTTP client could not start: {}" with the client's own text.
AiError client_start_error(std::string_view detail);

// A client for one non-streaming call, with its total time-out.
Result<http::Client> client(runtime::Runtime& runtime, std::chrono::milliseconds total_timeout);

}  // namespace tessmarch::ai

/*
 * Builds the errors that AI commands return, turning HTTP statuses and transport failures into a
 * code and a sentence for the user. Statuses with a meaning of their own here get a specific code
 * and a fixed text, while the rest become `bad_response` with the number and its phrase from the
 * table. The same record also covers the step before a request, when the stream loop a client
 * needs cannot be had.
 */
#include "ai/errors.hpp"

#include <fmt/format.h>

namespace tessmarch::ai {

namespace {

struct Phrase {
  long status;
  std::string_view text;
};

// Searched by a linear scan, so the lookup does not depend on the order. The texts are literals,
// which lets reason_phrase hand out views that stay valid for the whole run.
constexpr Phrase kPhrases[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {103, "Early Hints"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {208, "Already Reported"},
    {226, "IM Used"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {418, "I'm a teapot"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Entity"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {425, "Too Early"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {510, "Not Extended"},
    {511, "Network Authentication Required"},
};

}  // namespace

AiError ai_error(std::string code, std::string message) { return Error(std::move(code), std::move(message)); }

AiError bad_response(std::string message) { return ai_error(kBadResponse, std::move(message)); }

std::string_view reason_phrase(long status) {
  for (const auto& p : kPhrases)
    if (p.status == status) return p.text;
  return "<unknown status code>";
}

// Only the status decides; nothing from the response body reaches the message. 500 gives "The
// provider replied with status 500 Internal Server Error.", and 599, which the table lacks, gives
// "status 599 <unknown status code>." instead.
AiError status_error(long status) {
  switch (status) {
    case 401:
    case 403: return ai_error("auth_failed", "The API key was rejected.");
    case 402: return ai_error("payment_required", "The provider account has insufficient credit.");
    case 404: return ai_error("model_missing", "The endpoint or model was not found.");
    case 413: return ai_error("context_too_long", "The request was too large for this model.");
    case 429: return ai_error("rate_limited", "The provider is rate limiting this key.");
    default:
      return bad_response(fmt::format("The provider replied with status {} {}.", status, reason_phrase(status)));
  }
}

// Both branches share the code and the kind's hint, and a time-out only adds a leading sentence.
// The failure's own detail text is not passed on.
AiError transport_error(ProviderKind kind, const http::Failure& failure) {
  const auto hint = unreachable_hint(kind);
  if (failure.timed_out()) return ai_error(kUnreachable, fmt::format("The request timed out. {}", hint));
  return ai_error(kUnreachable, std::string(hint));
}

AiError client_start_error(std::string_view detail) {
  return bad_response(fmt::format("HTTP client could not start: {}", detail));
}

// The loop's error is wrapped here, so callers such as send can return it as it is.
Result<http::Client> client(runtime::Runtime& runtime, std::chrono::milliseconds total_timeout) {
  auto loop = runtime.streams();
  if (!loop) return client_start_error(loop.error().message);
  return http::Client(**loop, total_timeout);
}

}  // namespace tessmarch::ai

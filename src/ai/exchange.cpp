/*
 * Sends one request with its key attached and turns transport failures into AiErrors, with
 * send_for_json layered on send to refuse statuses outside 200 to 299 before it parses the body.
 */
#include "ai/exchange.hpp"

#include "ai/headers.hpp"
#include "ai/key_store.hpp"

namespace tessmarch::ai {

Result<http::Response> send(runtime::Runtime& runtime, Exchange exchange) {
  auto http_client = client(runtime, exchange.timeout);
  if (!http_client) return http_client.error();
  auto source = apply_headers(exchange.request, exchange.connection, exchange.explicit_key);
  if (!source) return source.error();
  auto reply = http_client->send(std::move(exchange.request));
  if (auto* failure = std::get_if<http::Failure>(&reply)) {
    // Any failure in this phase, a time-out included, gets the command's own text, because the
    // provider had already begun to answer.
    if (failure->phase == http::Phase::kReadingBody) return bad_response(std::string(exchange.unreadable));
    return transport_error(exchange.connection.kind, *failure);
  }
  auto& response = std::get<http::Response>(reply);
  // Only a success ties the stored key to this endpoint, so a 401 leaves an unbound key unbound.
  if (*source == KeySource::kStored && response.status >= 200 && response.status <= 299)
    note_key_use(exchange.connection);
  return std::move(response);
}

Result<nlohmann::json> send_for_json(runtime::Runtime& runtime, Exchange exchange) {
  const auto unreadable = std::string(exchange.unreadable);
  auto response = send(runtime, std::move(exchange));
  if (!response) return response.error();
  if (response->status < 200 || response->status > 299) return status_error(response->status);
  // With exceptions turned off, malformed or empty text yields a discarded value instead of a
  // throw.
  auto document = nlohmann::json::parse(response->body, nullptr, false);
  if (document.is_discarded()) return bad_response(unreadable);
  return document;
}

}  // namespace tessmarch::ai

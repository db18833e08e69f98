/*
 * Adds a provider's authentication headers in a fixed order, finding the key, checking the address
 * and only then writing, so an error leaves the request's headers untouched.
 */
#include "ai/headers.hpp"

#include "ai/key_store.hpp"
#include "app_config/identity.hpp"

namespace tessmarch::ai {

Result<KeySource> apply_headers(http::Request& request, const ConnectionRef& connection,
                                const std::optional<std::string>& explicit_key) {
  if (is_local(connection.kind)) return KeySource::kNone;
  std::string key;
  auto source = KeySource::kExplicit;
  if (explicit_key) {
    key = *explicit_key;
  } else {
    auto stored = stored_key(connection);
    if (!stored) return stored.error();
    key = std::move(stored).value();
    source = KeySource::kStored;
  }
  // The caller must have set the URL by now. As the key is looked up first, a missing key is
  // reported ahead of an unsuitable address, which comes back as `unreachable`.
  if (!http::may_carry_credentials(request.url))
    return transport_error(connection.kind, http::Failure{http::Phase::kForming, http::TimeLimit::kNone,
                                                          "a key goes only over https or to this machine"});
  switch (connection.kind) {
    case ProviderKind::kAnthropic:
      request.headers.push_back({"x-api-key", key});
      request.headers.push_back({"anthropic-version", "2023-06-01"});
      break;
    case ProviderKind::kOpenRouter:
      request.headers.push_back({"Authorization", "Bearer " + key});
      request.headers.push_back({"HTTP-Referer", app_config::kWebAddress});
      request.headers.push_back({"X-Title", "VantreQuill:Tessmarch"});
      break;
    // A cloud kind without its own case gets a plain bearer token.
    default:
      request.headers.push_back({"Authorization", "Bearer " + key});
      break;
  }
  return source;
}

}  // namespace tessmarch::ai

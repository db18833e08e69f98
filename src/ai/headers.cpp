#include "ai/headers.hpp"

#include "ai/key_store.hpp"

namespace tessmarch::ai {

namespace {
constexpr char kProductWebAddress[] = "https://tessmarch.vantrequill.com";
}  // namespace

Result<void> apply_headers(http::Request& request, ProviderKind kind, std::string_view connection_id,
                           const std::optional<std::string>& explicit_key) {
  if (is_local(kind)) return ok();
  std::string key;
  if (explicit_key) {
    key = *explicit_key;
  } else {
    auto stored = key_store().read(connection_id);
    if (!stored) return stored.error();
    key = std::move(stored).value();
  }
  switch (kind) {
    case ProviderKind::kAnthropic:
      request.headers.push_back({"x-api-key", key});
      request.headers.push_back({"anthropic-version", "2023-06-01"});
      break;
    case ProviderKind::kOpenRouter:
      request.headers.push_back({"Authorization", "Bearer " + key});
      request.headers.push_back({"HTTP-Referer", kProductWebAddress});
      request.headers.push_back({"X-Title", "VantreQuill:Tessmarch"});
      break;
    default:
      request.headers.push_back({"Authorization", "Bearer " + key});
      break;
  }
  return ok();
}

}  // namespace tessmarch::ai

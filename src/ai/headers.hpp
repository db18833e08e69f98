// Authentication headers of a provider request.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ai/errors.hpp"
#include "ai/provider.hpp"
#include "platform/http/request.hpp"

namespace tessmarch::ai {

// The local kinds get nothing, even with a key. The cloud kinds use the explicit
// key when one is given, else the key store's (whose errors are answered).
Result<void> apply_headers(http::Request& request, ProviderKind kind, std::string_view connection_id,
                           const std::optional<std::string>& explicit_key);

}  // namespace tessmarch::ai

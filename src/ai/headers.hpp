// Authentication headers of a provider request.
#pragma once

#include <optional>
#include <string>

#include "ai/errors.hpp"
#include "ai/provider.hpp"
#include "platform/http/request.hpp"

namespace tessmarch::ai {

enum class KeySource {
  kNone,      // a local kind: nothing attached
  kExplicit,  // the key the caller passed
  kStored,    // the connection's stored key; its use is noted after a success
};

// The local kinds get nothing, even with a key. The cloud kinds use the explicit
// key when one is given, else the stored one (whose errors are answered). A key
// goes only over https, or plain http to this machine: any other address is
// refused as a request that cannot be formed, so nothing is sent.
Result<KeySource> apply_headers(http::Request& request, const ConnectionRef& connection,
                                const std::optional<std::string>& explicit_key);

}  // namespace tessmarch::ai

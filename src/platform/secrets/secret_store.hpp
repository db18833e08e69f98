// The per-user secret store: items found by (service, account), each holding one
// secret and a few plain attributes beside it. The desktop's keyring realises it;
// the in-memory store stands in for it in tests.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace tessmarch::secrets {

// Error codes of the store, so callers can word what failed.
inline constexpr char kUnavailable[] = "unavailable";  // the store itself could not be reached or opened
inline constexpr char kFailed[] = "failed";            // the store refused or failed the operation

// Attributes other than service and account; never secret.
using Attributes = std::map<std::string, std::string, std::less<>>;

struct Item {
  std::string secret;
  Attributes attributes;
};

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // The item of (service, account), or nullopt when there is none.
  virtual Result<std::optional<Item>> read(std::string_view service, std::string_view account) = 0;
  // Adds the item, or gives the existing one the new secret; the attributes of a
  // replaced item are dropped with its old secret.
  virtual Result<void> write(std::string_view service, std::string_view account, std::string_view label,
                             std::string_view secret) = 0;
  // Whether an item exists, without reading its secret.
  virtual Result<bool> exists(std::string_view service, std::string_view account) = 0;
  // Deleting an item that is not there succeeds.
  virtual Result<void> remove(std::string_view service, std::string_view account) = 0;
  // Adds or changes attributes of an existing item, keeping its secret.
  virtual Result<void> annotate(std::string_view service, std::string_view account, const Attributes& attributes) = 0;
};

}  // namespace tessmarch::secrets

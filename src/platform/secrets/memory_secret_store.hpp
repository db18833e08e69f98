// A secret store in memory, for tests: it counts the operations it served and can
// be told to fail every operation.
#pragma once

#include <cstddef>
#include <mutex>
#include <utility>

#include "platform/secrets/secret_store.hpp"

namespace tessmarch::secrets {

class MemorySecretStore final : public SecretStore {
 public:
  Result<std::optional<Item>> read(std::string_view service, std::string_view account) override;
  Result<void> write(std::string_view service, std::string_view account, std::string_view label,
                     std::string_view secret) override;
  Result<bool> exists(std::string_view service, std::string_view account) override;
  Result<void> remove(std::string_view service, std::string_view account) override;
  Result<void> annotate(std::string_view service, std::string_view account, const Attributes& attributes) override;

  // Every following operation fails with `error` (none: they work again).
  void fail_with(std::optional<Error> error);
  std::size_t reads() const;
  // The item as stored, without counting a read.
  std::optional<Item> peek(std::string_view service, std::string_view account) const;

 private:
  using Key = std::pair<std::string, std::string>;
  static Key key(std::string_view service, std::string_view account) {
    return {std::string(service), std::string(account)};
  }

  mutable std::mutex mutex_;
  std::map<Key, Item> items_;
  std::optional<Error> failure_;
  std::size_t reads_ = 0;
};

}  // namespace tessmarch::secrets

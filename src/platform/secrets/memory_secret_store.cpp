/*
 * Keeps secrets in a map keyed by the (service, account) pair and can be made to fail like a
 * broken keyring. The five store operations take the one mutex, then check the failure set by
 * fail_with; while it is set they return a copy of it and leave the items untouched. The
 * inspection calls, reads and peek, skip that check, so they still answer during a simulated
 * failure.
 */
#include "platform/secrets/memory_secret_store.hpp"

namespace tessmarch::secrets {

Result<std::optional<Item>> MemorySecretStore::read(std::string_view service, std::string_view account) {
  std::lock_guard lock(mutex_);
  // Counted before the failure check, so a read that fails or finds nothing counts too.
  ++reads_;
  if (failure_) return *failure_;
  auto it = items_.find(key(service, account));
  if (it == items_.end()) return std::optional<Item>();
  return std::optional<Item>(it->second);
}

Result<void> MemorySecretStore::write(std::string_view service, std::string_view account, std::string_view,
                                      std::string_view secret) {
  std::lock_guard lock(mutex_);
  if (failure_) return *failure_;
  items_[key(service, account)] = Item{std::string(secret), {}};
  return ok();
}

Result<bool> MemorySecretStore::exists(std::string_view service, std::string_view account) {
  std::lock_guard lock(mutex_);
  if (failure_) return *failure_;
  return items_.contains(key(service, account));
}

Result<void> MemorySecretStore::remove(std::string_view service, std::string_view account) {
  std::lock_guard lock(mutex_);
  if (failure_) return *failure_;
  items_.erase(key(service, account));
  return ok();
}

Result<void> MemorySecretStore::annotate(std::string_view service, std::string_view account,
                                         const Attributes& attributes) {
  std::lock_guard lock(mutex_);
  if (failure_) return *failure_;
  auto it = items_.find(key(service, account));
  if (it == items_.end()) return Error(kFailed, "No such item.");
  // Merges by name: {a:1, b:2} annotated with {b:3} becomes {a:1, b:3}.
  for (const auto& [name, value] : attributes) it->second.attributes[name] = value;
  return ok();
}

void MemorySecretStore::fail_with(std::optional<Error> error) {
  std::lock_guard lock(mutex_);
  failure_ = std::move(error);
}

std::size_t MemorySecretStore::reads() const {
  std::lock_guard lock(mutex_);
  return reads_;
}

std::optional<Item> MemorySecretStore::peek(std::string_view service, std::string_view account) const {
  std::lock_guard lock(mutex_);
  auto it = items_.find(key(service, account));
  if (it == items_.end()) return std::nullopt;
  return it->second;
}

}  // namespace tessmarch::secrets

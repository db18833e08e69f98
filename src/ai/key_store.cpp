#include "ai/key_store.hpp"

#include <mutex>

#include "ai/errors.hpp"

namespace tessmarch::ai {

namespace {

class NoKeys final : public KeyStore {
 public:
  Result<std::string> read(std::string_view) override { return ai_error(kNoConnection, kNoStoredKey); }
};

std::mutex store_mutex;
std::shared_ptr<KeyStore>& current() {
  static std::shared_ptr<KeyStore> store = std::make_shared<NoKeys>();
  return store;
}

// Keeps the store alive for the caller even if it is replaced meanwhile.
std::shared_ptr<KeyStore> snapshot() {
  std::lock_guard lock(store_mutex);
  return current();
}

class StoreView final : public KeyStore {
 public:
  Result<std::string> read(std::string_view id) override { return snapshot()->read(id); }
};

}  // namespace

KeyStore& key_store() {
  static StoreView view;
  return view;
}

void set_key_store(std::shared_ptr<KeyStore> store) {
  std::lock_guard lock(store_mutex);
  current() = store ? std::move(store) : std::make_shared<NoKeys>();
}

}  // namespace tessmarch::ai

// Where the API keys of cloud connections are read from. Until keys can be kept
// in the keyring, the store holds none, so cloud requests answer `no_connection`.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace tessmarch::ai {

inline constexpr char kNoStoredKey[] = "This connection has no API key stored on this device.";

class KeyStore {
 public:
  virtual ~KeyStore() = default;
  // The key stored for the connection id; `no_connection` when there is none,
  // `key_unavailable` when it cannot be read.
  virtual Result<std::string> read(std::string_view connection_id) = 0;
};

// The process-wide store; replacing it is for tests and for the keyring store.
KeyStore& key_store();
void set_key_store(std::shared_ptr<KeyStore> store);

}  // namespace tessmarch::ai

// API keys of the cloud connections. A key lives in the desktop's keyring under its
// connection's id and is read through KEY_CACHE; it is bound to the endpoint (kind
// and normalised base address) of its first successful use, and never sent anywhere
// else.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ai/provider.hpp"
#include "platform/guarded.hpp"
#include "platform/result.hpp"
#include "platform/secrets/secret_store.hpp"

namespace tessmarch::ai {

inline constexpr char kKeyService[] = "tessmarch.ai.connection";
inline constexpr char kKeyUnavailable[] = "key_unavailable";
inline constexpr char kNoStoredKey[] = "This connection has no API key stored on this device.";
inline constexpr char kKeyUnreadable[] = "The API key could not be read from the keyring.";
// The item attributes that record the binding.
inline constexpr char kBoundKind[] = "endpoint-kind";
inline constexpr char kBoundUrl[] = "endpoint-url";

struct CachedKey {
  std::string key;
  std::optional<std::string> endpoint;  // set once the key is bound
};
using KeyCache = std::map<std::string, CachedKey, std::less<>>;

// KEY_CACHE: locked for one lookup or update at a time, never across a store call.
Guarded<KeyCache>& key_cache();

// The store the keys live in: the desktop's keyring unless another was put in place.
// Replacing it empties KEY_CACHE, whose keys came from the old one.
std::shared_ptr<secrets::SecretStore> secret_store();
void set_secret_store(std::shared_ptr<secrets::SecretStore> store);

// What a key is bound to: "<kind> <normalised base URL>".
std::string endpoint_of(const ConnectionRef& connection);

// The stored key of the connection, from KEY_CACHE or else the store: `no_connection`
// when there is none or it is bound to another endpoint, `key_unavailable` when the
// store fails.
Result<std::string> stored_key(const ConnectionRef& connection);
// After a provider accepted a request made with the stored key: binds a key that
// is not bound yet to this connection's endpoint.
void note_key_use(const ConnectionRef& connection);

// The work of the key commands; their errors are the commands' plain texts.
Result<void> store_key(std::string_view connection_id, std::string_view key);
Result<void> delete_key(std::string_view connection_id);
Result<bool> key_status(std::string_view connection_id);

}  // namespace tessmarch::ai

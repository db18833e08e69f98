/*
 * Keeps API keys in a secret store, with a cache in memory in front of it, and ties each key to
 * the endpoint where it first worked. store_key saves a key unbound, stored_key hands it out, and
 * note_key_use binds it after a successful call. From then on stored_key refuses the key if the
 * connection's kind or base URL has changed. The store and the cache have separate locks, and
 * neither is held during a keyring call made here.
 */
#include "ai/key_store.hpp"

#include <mutex>

#include <fmt/format.h>

#include "ai/errors.hpp"
#include "platform/secrets/keyring_store.hpp"

namespace tessmarch::ai {

namespace {

std::mutex store_mutex;
std::shared_ptr<secrets::SecretStore>& current_store() {
  static std::shared_ptr<secrets::SecretStore> store;
  return store;
}

// Must give the same "kind url" form as endpoint_of, because usable compares the two as strings.
// If either attribute is missing, the key counts as unbound.
std::optional<std::string> bound_endpoint(const secrets::Attributes& attributes) {
  auto kind = attributes.find(kBoundKind);
  auto url = attributes.find(kBoundUrl);
  if (kind == attributes.end() || url == attributes.end()) return std::nullopt;
  return kind->second + " " + url->second;
}

// An unbound key is accepted for any endpoint. A mismatch reads as if no key were stored, so a
// changed base URL does not receive the old key.
Result<std::string> usable(const CachedKey& entry, const ConnectionRef& connection) {
  if (entry.endpoint && *entry.endpoint != endpoint_of(connection)) return ai_error(kNoConnection, kNoStoredKey);
  return entry.key;
}

}  // namespace

Guarded<KeyCache>& key_cache() {
  static Guarded<KeyCache> cache;
  return cache;
}

// Returns a shared owner, so a caller keeps its store alive even if set_secret_store swaps it
// meanwhile.
std::shared_ptr<secrets::SecretStore> secret_store() {
  std::lock_guard lock(store_mutex);
  auto& store = current_store();
  if (!store) store = secrets::keyring_store();
  return store;
}

void set_secret_store(std::shared_ptr<secrets::SecretStore> store) {
  {
    std::lock_guard lock(store_mutex);
    current_store() = std::move(store);
  }
  (void)key_cache().with([](KeyCache& cache) { cache.clear(); });
}

std::string endpoint_of(const ConnectionRef& connection) {
  return fmt::format("{} {}", wire_name(connection.kind),
                     provider::normalise_base_url(connection.kind, connection.base_url));
}

Result<std::string> stored_key(const ConnectionRef& connection) {
  // Two levels: the outer result fails when the cache cannot be used, and the inner optional is
  // empty when the id is not cached.
  auto cached = key_cache().with([&](KeyCache& cache) -> std::optional<CachedKey> {
    auto it = cache.find(connection.id);
    if (it == cache.end()) return std::nullopt;
    return it->second;
  });
  if (!cached) return ai_error(kKeyUnavailable, kKeyUnreadable);
  if (*cached) return usable(**cached, connection);

  auto read = secret_store()->read(kKeyService, connection.id);
  if (!read) return ai_error(kKeyUnavailable, kKeyUnreadable);
  // Absence is not cached, so the next call asks the keyring again.
  if (!*read) return ai_error(kNoConnection, kNoStoredKey);
  CachedKey entry{std::move((*read)->secret), bound_endpoint((*read)->attributes)};
  (void)key_cache().with([&](KeyCache& cache) { cache.insert_or_assign(connection.id, entry); });
  return usable(entry, connection);
}

void note_key_use(const ConnectionRef& connection) {
  const auto endpoint = endpoint_of(connection);
  auto newly_bound = key_cache().with([&](KeyCache& cache) {
    auto it = cache.find(connection.id);
    // An existing binding is never moved here; only an unbound, cached key takes the endpoint, so
    // the keyring is annotated once and not on each call.
    if (it == cache.end() || it->second.endpoint) return false;
    it->second.endpoint = endpoint;
    return true;
  });
  if (!newly_bound || !*newly_bound) return;
  // Should the keyring not take the note, the binding still holds for this run.
  (void)secret_store()->annotate(
      kKeyService, connection.id,
      {{kBoundKind, std::string(wire_name(connection.kind))},
       {kBoundUrl, provider::normalise_base_url(connection.kind, connection.base_url)}});
}

Result<void> store_key(std::string_view connection_id, std::string_view key) {
  auto written = secret_store()->write(kKeyService, connection_id,
                                       fmt::format("Tessmarch API key of connection {}", connection_id), key);
  if (!written) {
    const auto& e = written.error();
    if (e.code == secrets::kUnavailable) return Error(fmt::format("Keyring unavailable: {}", e.message));
    return Error(fmt::format("Could not save the key to the keyring: {}", e.message));
  }
  (void)key_cache().with([&](KeyCache& cache) {
    // Reached only after the keyring took the key, so a failed write leaves the cached one in
    // place. The new key starts unbound, whatever its predecessor was tied to.
    cache.insert_or_assign(std::string(connection_id), CachedKey{std::string(key), std::nullopt});
  });
  return ok();
}

// The cache entry goes first, so even if the keyring refuses the removal, the next stored_key
// reads from there and not from memory.
Result<void> delete_key(std::string_view connection_id) {
  (void)key_cache().with([&](KeyCache& cache) {
    if (auto it = cache.find(connection_id); it != cache.end()) cache.erase(it);
  });
  auto removed = secret_store()->remove(kKeyService, connection_id);
  if (!removed) return Error(fmt::format("Could not remove the key from the keyring: {}", removed.error().message));
  return ok();
}

// Asks the keyring directly, so a cached key does not influence the answer.
Result<bool> key_status(std::string_view connection_id) {
  auto found = secret_store()->exists(kKeyService, connection_id);
  if (!found) return Error("Could not check the keyring.");
  return *found;
}

}  // namespace tessmarch::ai

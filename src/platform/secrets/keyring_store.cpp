/*
 * Stores secrets in the desktop keyring through libsecret, finding items by their service and
 * account attributes. Each operation sets up a Deadline, opens its own connection, searches for
 * matching items and then reads or changes them with blocking calls that share one cancellable. A
 * watcher thread cancels that cancellable when time runs out. A subclass of the libsecret service
 * reports unlock prompts to the Deadline of the calling thread, so that the user gets longer to
 * answer than the service does.
 */
#include "platform/secrets/keyring_store.hpp"

#include <libsecret/secret.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include <fmt/format.h>

#include "platform/thread.hpp"

namespace tessmarch::secrets {

namespace {

template <class T>
struct GUnref {
  void operator()(T* p) const {
    if (p) g_object_unref(p);
  }
};
template <class T>
using GPtr = std::unique_ptr<T, GUnref<T>>;

// Frees the list nodes and drops the reference held on each item. An empty GList is a null
// pointer, so a null ItemList means that nothing matched.
struct ListFree {
  void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using ItemList = std::unique_ptr<GList, ListFree>;

struct TableFree {
  void operator()(GHashTable* table) const {
    if (table) g_hash_table_unref(table);
  }
};
using Table = std::unique_ptr<GHashTable, TableFree>;

using Clock = std::chrono::steady_clock;

// An unlock prompt waits for the user, not for the service.
constexpr std::chrono::minutes kPromptTimeLimit{2};

// Cancels the calls made with its cancellable once the time limit has passed; while
// the keyring shows its unlock prompt the limit is the prompt's.
class Deadline {
 public:
  // The watcher starts in the body, once every member it reads has been built; deadline_ already
  // counts from construction, so connecting and searching use up the same limit.
  explicit Deadline(std::chrono::milliseconds limit)
      : limit_(limit), cancellable_(g_cancellable_new()), deadline_(Clock::now() + limit) {
    auto watcher = spawn_thread("tm-keyring", 64 * 1024, [this] { watch(); });
    // Without a watcher the calls still end, only later (the bus's own time-outs).
    if (watcher) watcher_ = std::make_unique<JoinableThread>(std::move(watcher).value());
    current() = this;
  }
  // Setting done_ under the lock keeps the watcher from missing it between its check and its wait.
  // The watcher uses the mutex, the condition and the cancellable, so it is let go before they are
  // destroyed. One Deadline at a time may live on a thread, since this clears current() and
  // restores no outer one.
  ~Deadline() {
    current() = nullptr;
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    watcher_.reset();
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

  // The deadline of the calls running on this thread, if any.
  static Deadline*& current() {
    thread_local Deadline* deadline = nullptr;
    return deadline;
  }

  GCancellable* cancellable() const { return cancellable_.get(); }
  bool expired() const {
    std::lock_guard lock(mutex_);
    return expired_;
  }
  // Both calls replace the deadline and do not add to it. With a limit of 5 s, a prompt shown at 3
  // s moves the end to 123 s; if it closes at 40 s, the remaining calls have until 45 s.
  void prompt_shown() { move_to(Clock::now() + kPromptTimeLimit); }
  void prompt_ended() { move_to(Clock::now() + limit_); }

 private:
  void move_to(Clock::time_point when) {
    {
      std::lock_guard lock(mutex_);
      deadline_ = when;
    }
    // The watcher sleeps until the old deadline and must wake to take up the new one. After it has
    // cancelled, moving the deadline changes nothing: the cancellable stays cancelled.
    changed_.notify_all();
  }

  void watch() {
    std::unique_lock lock(mutex_);
    while (!done_) {
      if (Clock::now() >= deadline_) {
        // Set before cancelling, so that a call failing because of the cancellation already finds
        // expired() true and failure() can name the time-out.
        expired_ = true;
        // Cancelling runs the connected handlers on this thread, so the mutex must not be held
        // meanwhile.
        lock.unlock();
        g_cancellable_cancel(cancellable_.get());
        return;
      }
      changed_.wait_until(lock, deadline_);
    }
  }

  std::chrono::milliseconds limit_;
  GPtr<GCancellable> cancellable_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  Clock::time_point deadline_;
  bool done_ = false;
  bool expired_ = false;
  std::unique_ptr<JoinableThread> watcher_;
};

// The Secret Service as libsecret speaks it, telling the running call's deadline
// when an unlock prompt starts and ends.
struct PromptAwareService {
  // GObject inheritance in C needs the parent structure as the first member, here and in the class
  // structure, so that a pointer to one is valid as a pointer to the other.
  SecretService parent;
};
struct PromptAwareServiceClass {
  SecretServiceClass parent;
};

// Set when the class is initialised, which GObject does before it creates the first instance, so
// the overrides can use it without a check.
SecretServiceClass* service_parent_class = nullptr;

void prompt_async(SecretService* self, SecretPrompt* prompt, const GVariantType* type, GCancellable* cancellable,
                  GAsyncReadyCallback callback, gpointer data) {
  if (auto* deadline = Deadline::current()) deadline->prompt_shown();
  service_parent_class->prompt_async(self, prompt, type, cancellable, callback, data);
}

GVariant* prompt_finish(SecretService* self, GAsyncResult* result, GError** error) {
  if (auto* deadline = Deadline::current()) deadline->prompt_ended();
  return service_parent_class->prompt_finish(self, result, error);
}

// The blocking form takes the cancellable before the type, the reverse of prompt_async. The
// prompt's time ends here whether the user answered, dismissed it or the call failed.
GVariant* prompt_sync(SecretService* self, SecretPrompt* prompt, GCancellable* cancellable, const GVariantType* type,
                      GError** error) {
  auto* deadline = Deadline::current();
  if (deadline) deadline->prompt_shown();
  GVariant* answer = service_parent_class->prompt_sync(self, prompt, cancellable, type, error);
  if (deadline) deadline->prompt_ended();
  return answer;
}

// GObject has already copied the parent's class structure into klass, so only these three entries
// change and the rest keep libsecret's behaviour.
void prompt_aware_class_init(gpointer klass, gpointer) {
  service_parent_class = static_cast<SecretServiceClass*>(g_type_class_peek_parent(klass));
  auto* service_class = static_cast<SecretServiceClass*>(klass);
  service_class->prompt_async = prompt_async;
  service_class->prompt_finish = prompt_finish;
  service_class->prompt_sync = prompt_sync;
}

GType prompt_aware_service_type() {
  // The static runs the registration once, even with several threads arriving together; a type
  // name can be registered only once in a process.
  static const GType type = g_type_register_static_simple(
      SECRET_TYPE_SERVICE, "TessmarchPromptAwareService", sizeof(PromptAwareServiceClass), prompt_aware_class_init,
      sizeof(PromptAwareService), nullptr, static_cast<GTypeFlags>(0));
  return type;
}

class KeyringStore final : public SecretStore {
 public:
  explicit KeyringStore(std::chrono::milliseconds limit) : limit_(limit) {}

  // Returns the first match whose secret could be loaded. No match gives an empty optional, while
  // matches that all stayed locked give an error, so a caller can tell a missing secret from one
  // it may not see.
  Result<std::optional<Item>> read(std::string_view service, std::string_view account) override {
    Deadline deadline(limit_);
    auto connected = connect(deadline);
    if (!connected) return connected.error();
    auto found = search(connected->get(), service, account, deadline, Reach::kUnlockAndLoad);
    if (!found) return found.error();
    for (GList* l = found->get(); l; l = l->next) {
      auto* item = static_cast<SecretItem*>(l->data);
      SecretValue* value = secret_item_get_secret(item);
      if (!value) continue;  // still locked
      Item out;
      gsize length = 0;
      const gchar* bytes = secret_value_get(value, &length);
      // Copied by length, as a secret may contain zero bytes, and before the unref that may free
      // them.
      out.secret.assign(bytes, length);
      secret_value_unref(value);
      Table attributes(secret_item_get_attributes(item));
      GHashTableIter it;
      gpointer name, text;
      g_hash_table_iter_init(&it, attributes.get());
      while (g_hash_table_iter_next(&it, &name, &text)) {
        std::string_view n(static_cast<const char*>(name));
        // Leaves out the two lookup keys, which the caller already has, and the keyring's own
        // entries such as xdg:schema.
        if (n == "service" || n == "account" || n.starts_with("xdg:")) continue;
        out.attributes.emplace(std::string(n), static_cast<const char*>(text));
      }
      return std::optional<Item>(std::move(out));
    }
    if (found->get()) return Error(kFailed, "The keyring item is locked.");
    return std::optional<Item>();
  }

  Result<void> write(std::string_view service, std::string_view account, std::string_view label,
                     std::string_view secret) override {
    Deadline deadline(limit_);
    auto connected = connect(deadline);
    if (!connected) return Error(kUnavailable, connected.error().message);
    auto found = search(connected->get(), service, account, deadline, Reach::kUnlock);
    if (!found) return found.error();
    GError* error = nullptr;
    auto plain = attributes_of(service, account, {});
    // With its length given the secret needs no copy of its own to end it.
    SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    bool done = false;
    if (GList* first = found->get()) {
      // Replace the secret of the item there and drop what was noted beside the old one.
      auto* item = static_cast<SecretItem*>(first->data);
      // Attributes go first: if that fails the secret is untouched, and if the secret then fails,
      // no old notes can end up beside a new one.
      done = secret_item_set_attributes_sync(item, nullptr, plain.get(), deadline.cancellable(), &error) &&
             secret_item_set_secret_sync(item, value, deadline.cancellable(), &error);
      // Further matches are duplicates. With three found, the first is updated and the other two
      // are deleted, until one deletion fails.
      for (GList* l = first->next; done && l; l = l->next)
        done = secret_item_delete_sync(static_cast<SecretItem*>(l->data), deadline.cancellable(), &error);
    } else {
      done = secret_service_store_sync(connected->get(), nullptr, plain.get(), SECRET_COLLECTION_DEFAULT,
                                       std::string(label).c_str(), value, deadline.cancellable(), &error);
    }
    // Released before the result is checked, so that the failure path does not leak it.
    secret_value_unref(value);
    if (!done) return failure(error, deadline);
    return ok();
  }

  Result<bool> exists(std::string_view service, std::string_view account) override {
    Deadline deadline(limit_);
    auto connected = connect(deadline);
    if (!connected) return connected.error();
    // Looks without unlocking, so the search raises no prompt. A locked item counts as existing
    // even though read() may fail on it.
    auto found = search(connected->get(), service, account, deadline, Reach::kLook);
    if (!found) return found.error();
    return found->get() != nullptr;
  }

  Result<void> remove(std::string_view service, std::string_view account) override {
    Deadline deadline(limit_);
    auto connected = connect(deadline);
    if (!connected) return connected.error();
    // Each item, locked ones too: a key left in a locked keyring is not deleted.
    auto found = search(connected->get(), service, account, deadline, Reach::kUnlock);
    if (!found) return found.error();
    // Nothing found counts as success. The first failure ends the loop, and items deleted before
    // it stay deleted.
    for (GList* l = found->get(); l; l = l->next) {
      GError* error = nullptr;
      if (!secret_item_delete_sync(static_cast<SecretItem*>(l->data), deadline.cancellable(), &error))
        return failure(error, deadline);
    }
    return ok();
  }

  Result<void> annotate(std::string_view service, std::string_view account, const Attributes& extra) override {
    Deadline deadline(limit_);
    auto connected = connect(deadline);
    if (!connected) return connected.error();
    auto found = search(connected->get(), service, account, deadline, Reach::kUnlock);
    if (!found) return found.error();
    if (!found->get()) return Error(kFailed, "The keyring item is gone.");
    auto* item = static_cast<SecretItem*>(found->get()->data);
    // Keep what the item has, add the new attributes.
    Table current(secret_item_get_attributes(item));
    Attributes merged;
    GHashTableIter it;
    gpointer name, text;
    g_hash_table_iter_init(&it, current.get());
    // Setting attributes replaces the whole set, so the present ones are carried over, including
    // those read() leaves out. An item with a=1 and an extra of a=2, b=3 ends with a=2, b=3.
    while (g_hash_table_iter_next(&it, &name, &text))
      merged.emplace(static_cast<const char*>(name), static_cast<const char*>(text));
    for (const auto& [n, v] : extra) merged[n] = v;
    auto table = attributes_of(service, account, merged);
    GError* error = nullptr;
    if (!secret_item_set_attributes_sync(item, nullptr, table.get(), deadline.cancellable(), &error))
      return failure(error, deadline);
    return ok();
  }

 private:
  // Takes over the GError and frees it, so callers must not touch it afterwards; null is accepted.
  // Once the deadline has expired, its message replaces libsecret's, which would speak only of a
  // cancelled operation.
  Error failure(GError* error, const Deadline& deadline) const {
    std::string text = error && error->message ? error->message : "unknown error";
    if (error) g_error_free(error);
    if (deadline.expired()) text = fmt::format("the keyring did not answer within {} ms", limit_.count());
    return Error(kFailed, std::move(text));
  }

  Result<GPtr<SecretService>> connect(const Deadline& deadline) const {
    GError* error = nullptr;
    // Opening with our own type is what puts the prompt overrides in place for every later call on
    // this connection.
    SecretService* service = secret_service_open_sync(prompt_aware_service_type(), nullptr, SECRET_SERVICE_OPEN_SESSION,
                                                      deadline.cancellable(), &error);
    if (!service) return Error(kUnavailable, failure(error, deadline).message);
    return GPtr<SecretService>(service);
  }

  // The table owns copies of all its strings and frees them itself. Service and account are
  // written last, so an extra attribute with either name cannot change which item is meant. They
  // are copied by length because a string_view need not end in a zero.
  static Table attributes_of(std::string_view service, std::string_view account, const Attributes& extra) {
    Table table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    for (const auto& [n, v] : extra) g_hash_table_replace(table.get(), g_strdup(n.c_str()), g_strdup(v.c_str()));
    g_hash_table_replace(table.get(), g_strdup("service"), g_strndup(service.data(), service.size()));
    g_hash_table_replace(table.get(), g_strdup("account"), g_strndup(account.data(), account.size()));
    return table;
  }

  // Each step includes the one before: see locked items as they are, unlock them, then also fetch
  // their secrets.
  enum class Reach { kLook, kUnlock, kUnlockAndLoad };

  // Every matching item, locked ones too; unlocking asks the user where needed.
  Result<ItemList> search(SecretService* service, std::string_view service_name, std::string_view account,
                          const Deadline& deadline, Reach reach) const {
    auto attributes = attributes_of(service_name, account, {});
    int flags = SECRET_SEARCH_ALL;
    if (reach != Reach::kLook) flags |= SECRET_SEARCH_UNLOCK;
    if (reach == Reach::kUnlockAndLoad) flags |= SECRET_SEARCH_LOAD_SECRETS;
    GError* error = nullptr;
    GList* items = secret_service_search_sync(service, nullptr, attributes.get(), static_cast<SecretSearchFlags>(flags),
                                              deadline.cancellable(), &error);
    // The error decides, not the list, because a null list is also what a search without matches
    // returns.
    if (error) {
      g_list_free_full(items, g_object_unref);
      return failure(error, deadline);
    }
    return ItemList(items);
  }

  std::chrono::milliseconds limit_;
};

}  // namespace

// Nothing is contacted here, so a missing keyring shows up only in the first operation. The limit
// applies to each operation anew.
std::shared_ptr<SecretStore> keyring_store(std::chrono::milliseconds time_limit) {
  return std::make_shared<KeyringStore>(time_limit);
}

}  // namespace tessmarch::secrets

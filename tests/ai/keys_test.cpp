// Keys and their headers: typed, stored and cached keys, the endpoint a key is
// bound to, the plain-http refusal, and the key commands' texts, against the store
// in memory and the fake provider.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "ai/key_store.hpp"
#include "ai/model_list.hpp"
#include "app_config/identity.hpp"
#include "generation_harness.hpp"
#include "platform/http/request.hpp"
#include "support/personas.hpp"

namespace tessmarch::ai {
namespace {

using namespace testing;
using namespace testing_support;
using Headers = std::vector<std::pair<std::string, std::string>>;
using std::chrono::seconds;

// Tests the condition before the deadline, every 5 ms for about 20 seconds. A condition that never
// holds gives false, so the caller's assertion fails instead of the test hanging.
bool wait_until(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Drops the three headers that belong to the transport and keeps the rest in order of arrival.
// Comparing the result with a full list therefore also catches an extra header or a changed order.
Headers auth_headers(const RecordedRequest& r) {
  Headers out;
  for (const auto& h : r.headers)
    if (h.first != "Host" && h.first != "Accept" && h.first != "Expect") out.push_back(h);
  return out;
}

class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_.route([](const RecordedRequest& r) { return personas::for_request(r.method, r.target); });
  }
  ConnectionRef connection(std::string id, ProviderKind kind, std::string persona = "models") {
    return {std::move(id), kind, fake_.base_url() + "/" + persona};
  }
  // Without a typed key the lookup falls to the key stored under the connection's id, for the
  // kinds that send one.
  Result<std::vector<std::string>> list(const ConnectionRef& c, std::optional<std::string> typed = std::nullopt) {
    return fetch_model_ids(runtime_, c, typed, seconds(10));
  }

  // Declared before the runtime and so destroyed after it, because bindings are written to this
  // store from the runtime's blocking pool.
  ScopedKeys keys_{{}};
  runtime::Runtime runtime_;
  FakeProvider fake_;
};

TEST_F(Keys, EachKindSendsExactlyItsHeaders) {
  const std::string referer = app_config::kWebAddress;
  struct Case {
    ProviderKind kind;
    Headers headers;
  };
  // Every kind is handed the same typed key. The three local kinds expect an empty list, so they
  // must leave out even a key that was given to them.
  const Case cases[] = {
      {ProviderKind::kOllama, {}},
      {ProviderKind::kLmStudio, {}},
      {ProviderKind::kOpenAiCompatibleLocal, {}},
      {ProviderKind::kOpenAiCompatibleCloud, {{"Authorization", "Bearer sk-typed"}}},
      {ProviderKind::kAnthropic, {{"x-api-key", "sk-typed"}, {"anthropic-version", "2023-06-01"}}},
      {ProviderKind::kOpenRouter,
       {{"Authorization", "Bearer sk-typed"}, {"HTTP-Referer", referer}, {"X-Title", "VantreQuill:Tessmarch"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(wire_name(c.kind));
    // Requests pile up in the fake over the whole loop, so each round counts from where the last
    // one ended.
    const auto before = fake_.requests().size();
    ASSERT_TRUE(list(connection("typed", c.kind), "sk-typed").has_value());
    auto requests = fake_.requests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(auth_headers(requests.back()), c.headers);
  }
  // A typed key settles the matter: the store is not even asked.
  EXPECT_EQ(keys_.store->reads(), 0u);
}

TEST_F(Keys, ATypedKeyWinsOverTheStoredOneAndLeavesBothAlone) {
  ASSERT_TRUE(store_key("c1", "sk-stored").has_value());
  ASSERT_TRUE(list(connection("c1", ProviderKind::kOpenAiCompatibleCloud), "sk-typed").has_value());
  EXPECT_EQ(auth_headers(fake_.requests().back()), (Headers{{"Authorization", "Bearer sk-typed"}}));
  EXPECT_EQ(keys_.store->peek(kKeyService, "c1")->secret, "sk-stored");
  // Empty attributes mean unbound. The successful request used the typed key, so it must not tie
  // the stored one to this endpoint.
  EXPECT_TRUE(keys_.store->peek(kKeyService, "c1")->attributes.empty());
  // The same id without a typed key sends the stored one again, which shows that the typed key did
  // not replace it in the cache.
  ASSERT_TRUE(list(connection("c1", ProviderKind::kOpenAiCompatibleCloud)).has_value());
  EXPECT_EQ(auth_headers(fake_.requests().back()), (Headers{{"Authorization", "Bearer sk-stored"}}));
}

TEST_F(Keys, StoredKeysAreServedFromTheCacheUntilDeleted) {
  ASSERT_TRUE(store_key("c2", "sk-one").has_value());
  auto c = connection("c2", ProviderKind::kAnthropic);
  ASSERT_TRUE(list(c).has_value());
  ASSERT_TRUE(list(c).has_value());
  EXPECT_EQ(keys_.store->reads(), 0u);  // the key came from KEY_CACHE each time
  EXPECT_EQ(key_status("c2").value(), true);

  // Deleting has to clear the cache as well as the store; a copy left in the cache would still be
  // sent by the next list().
  ASSERT_TRUE(delete_key("c2").has_value());
  EXPECT_EQ(key_status("c2").value(), false);
  // The count must not move: a missing key is found out before any request is made.
  const auto sent = fake_.requests().size();
  EXPECT_EQ(list(c).error(), Error("no_connection", kNoStoredKey));
  EXPECT_EQ(fake_.requests().size(), sent);
  // Deleting again, or what was never stored, is no error.
  EXPECT_TRUE(delete_key("c2").has_value());
  EXPECT_TRUE(delete_key("never-stored").has_value());
  EXPECT_EQ(key_status("never-stored").value(), false);
}

TEST_F(Keys, AKeyFromTheStoreIsReadOnceThenCached) {
  (void)keys_.store->write(kKeyService, "c3", "test", "sk-from-keyring");
  // The key was written straight to the store, past store_key, so the cache does not know it. The
  // first list() reads it from the store and the second takes it from the cache, which makes one
  // read.
  auto c = connection("c3", ProviderKind::kOpenAiCompatibleCloud);
  ASSERT_TRUE(list(c).has_value());
  ASSERT_TRUE(list(c).has_value());
  EXPECT_EQ(keys_.store->reads(), 1u);
  EXPECT_EQ(auth_headers(fake_.requests().back()), (Headers{{"Authorization", "Bearer sk-from-keyring"}}));
}

TEST_F(Keys, AStoreThatFailsGivesKeyUnavailableAndSendsNothing) {
  // A store that cannot answer is told apart from a key that is not there: key_unavailable here,
  // no_connection after a delete.
  keys_.store->fail_with(Error(secrets::kFailed, "The collection is locked."));
  EXPECT_EQ(list(connection("c4", ProviderKind::kOpenRouter)).error(), Error("key_unavailable", kKeyUnreadable));
  EXPECT_TRUE(fake_.requests().empty());
}

TEST_F(Keys, AKeyWithALineBreakIsNeverSent) {
  // Storing accepts the line break and leaves it in place. The refusal comes when the key is to be
  // sent as a header value, and it is reported with the same text as a service that cannot be
  // reached.
  ASSERT_TRUE(store_key("c5", "sk-pasted\n").has_value());
  EXPECT_EQ(list(connection("c5", ProviderKind::kAnthropic)).error(),
            Error("unreachable", "The service could not be reached."));
  EXPECT_TRUE(fake_.requests().empty());
}

// A stored key starts unbound. The first request the provider accepts writes its kind and base URL
// to the item as attributes, and from then on any other pair is answered as if no key were stored.
TEST_F(Keys, AStoredKeyGoesOnlyToTheEndpointOfItsFirstSuccessfulUse) {
  ASSERT_TRUE(store_key("c6", "sk-bound").has_value());
  auto home = connection("c6", ProviderKind::kOpenRouter);
  // A refused request does not bind the key.
  EXPECT_EQ(list(connection("c6", ProviderKind::kOpenRouter, "unauthorized")).error().code, "auth_failed");
  EXPECT_TRUE(keys_.store->peek(kKeyService, "c6")->attributes.empty());

  ASSERT_TRUE(list(home).has_value());
  secrets::Attributes bound{{kBoundKind, "openrouter"}, {kBoundUrl, home.base_url}};
  // Can be checked at once: the binding is written by the time the model list returns. A streamed
  // run gives no such promise and has to be polled.
  EXPECT_EQ(keys_.store->peek(kKeyService, "c6")->attributes, bound);
  // The same endpoint written differently is the same endpoint.
  ASSERT_TRUE(list({"c6", ProviderKind::kOpenRouter, " " + home.base_url + "//"}).has_value());

  const auto sent = fake_.requests().size();
  // The first differs only in its path and the second only in its kind, so a binding that compared
  // just one of the two would let one of them through.
  const ConnectionRef elsewhere[] = {
      connection("c6", ProviderKind::kOpenRouter, "other"),
      {"c6", ProviderKind::kOpenAiCompatibleCloud, home.base_url},
  };
  for (const auto& c : elsewhere) EXPECT_EQ(list(c).error(), Error("no_connection", kNoStoredKey));
  EXPECT_EQ(fake_.requests().size(), sent);

  // The binding is kept with the item, so a later run refuses the same.
  set_secret_store(keys_.store);
  // With the store installed anew, as at the start of a run, the refusal has to rest on the
  // attributes saved with the item.
  EXPECT_EQ(list(elsewhere[0]).error(), Error("no_connection", kNoStoredKey));
  ASSERT_TRUE(list(home).has_value());
  // A new key for the id starts unbound.
  ASSERT_TRUE(store_key("c6", "sk-new").has_value());
  // Saving a key replaces the attributes along with the secret. Otherwise the new key would stay
  // tied to the endpoint of the old one.
  EXPECT_TRUE(keys_.store->peek(kKeyService, "c6")->attributes.empty());
  // The address refused above is now the first to succeed, so the new key becomes bound to it.
  ASSERT_TRUE(list(elsewhere[0]).has_value());
}

TEST_F(Keys, AStreamedGenerationBindsTheKeyToo) {
  fake_.serve(personas::streaming(personas::openai_transcript()));
  ASSERT_TRUE(store_key("c8", "sk-stream").has_value());
  RecordingChannel channel;
  auto run = start(runtime_, "bind", connection("c8", ProviderKind::kOpenRouter), channel.channel());
  // The end of the run does not mean that the key is bound yet, hence the polling that follows.
  ASSERT_TRUE(wait(run).has_value());
  // The note is made on the blocking pool once the provider accepted the request.
  ASSERT_TRUE(wait_until([&] { return !keys_.store->peek(kKeyService, "c8")->attributes.empty(); }));
  EXPECT_EQ(list(connection("c8", ProviderKind::kOpenRouter, "other")).error(), Error("no_connection", kNoStoredKey));
}

TEST_F(Keys, AKeyIsNeverSentOverPlainHttpToAnotherMachine) {
  ASSERT_TRUE(store_key("c7", "sk-secret").has_value());
  // The last address only begins like the loopback address; it is a host name under another
  // domain. Matching by prefix would take it for this machine.
  for (const auto* base : {"http://192.0.2.1:9", "http://example.invalid/v1", "http://127.0.0.1.example.invalid"}) {
    SCOPED_TRACE(base);
    // The rule holds for stored and typed keys alike, so each address is tried with both.
    EXPECT_EQ(list({"c7", ProviderKind::kOpenAiCompatibleCloud, base}).error(),
              Error("unreachable", "The service could not be reached."));
    EXPECT_EQ(list({"typed", ProviderKind::kAnthropic, base}, "sk-typed").error(),
              Error("unreachable", "The service could not be reached."));
  }
  // The local kinds carry no key, so any address is theirs to use.
  EXPECT_EQ(list({"c7", ProviderKind::kOllama, "http://192.0.2.1:9"}).error().message, "Is Ollama running?");
  // Nothing had to be read: store_key had already cached c7, the typed key bypasses the store, and
  // Ollama needs no key.
  EXPECT_EQ(keys_.store->reads(), 0u);
}

TEST(CredentialsOverHttp, OnlyHttpsOrThisMachine) {
  // Over plain http the whole 127.x.x.x range counts as this machine, as do ::1 and localhost in
  // any letter case.
  for (const auto* url : {"https://api.example.com/v1", "http://127.0.0.1:8080/x", "http://127.9.8.7/", "http://localhost:1234",
                          "http://LocalHost/v1", "http://[::1]:8080/v1"})
    EXPECT_TRUE(http::may_carry_credentials(url)) << url;
  for (const auto* url : {"http://10.0.0.2/v1", "http://example.com", "http://localhost.example.com/", "http://[::2]/",
                          "http://128.0.0.1/", "ftp://127.0.0.1/", "", "/models"})
    EXPECT_FALSE(http::may_carry_credentials(url)) << url;
}

TEST(PathSegments, AnIdBecomesExactlyOneSegment) {
  // A slash, question mark or hash would end the segment, so each is escaped, and a percent sign
  // becomes %25 so that it is not read as an escape. A lone "." or ".." would be a step in the
  // path, while "..." is an ordinary name. Colon and @ may stand in a segment as they are. Other
  // text is escaped byte by byte in lower-case hex, so the two bytes of é give %c3%a9.
  const std::pair<const char*, const char*> cases[] = {
      {"claude-sonnet-4-5", "https://h/v1/models/claude-sonnet-4-5"},
      {"a/b", "https://h/v1/models/a%2fb"},
      {"q?x#f", "https://h/v1/models/q%3fx%23f"},
      {"50% off", "https://h/v1/models/50%25%20off"},
      {".", "https://h/v1/models/%2e"},
      {"..", "https://h/v1/models/%2e%2e"},
      {"...", "https://h/v1/models/..."},
      {"gpt:batch@v2", "https://h/v1/models/gpt:batch@v2"},
      {"\xC3\xA9", "https://h/v1/models/%c3%a9"},
  };
  for (const auto& [id, url] : cases) EXPECT_EQ(http::with_path_segment("https://h/v1/models", id), url) << id;
  // The base has to be an absolute URL; anything else gives nullopt and not a half-built address.
  EXPECT_EQ(http::with_path_segment("/models", "x"), std::nullopt);
  EXPECT_EQ(http::with_path_segment("not a url/models", "x"), std::nullopt);
}

TEST(KeyCommands, AnswerTheKeyringsTextsAndKeepTheCacheOnFailure) {
  // These tests have no ScopedKeys fixture, so they install a store themselves. The store is
  // shared by the whole process, which is why a fresh one is put in at the end.
  auto store = std::make_shared<secrets::MemorySecretStore>();
  set_secret_store(store);
  ASSERT_TRUE(store_key("k", "sk-old").has_value());

  // The kind of error picks the text: kUnavailable gives "Keyring unavailable", while kFailed
  // names the action that did not succeed. A later fail_with() replaces the earlier error.
  store->fail_with(Error(secrets::kUnavailable, "Cannot autolaunch D-Bus"));
  EXPECT_EQ(store_key("k", "sk-new").error(), Error("Keyring unavailable: Cannot autolaunch D-Bus"));
  store->fail_with(Error(secrets::kFailed, "Prompt dismissed"));
  EXPECT_EQ(store_key("k", "sk-new").error(), Error("Could not save the key to the keyring: Prompt dismissed"));
  EXPECT_EQ(key_status("k").error(), Error("Could not check the keyring."));
  // The cache still answers the old key, without the failing store.
  EXPECT_EQ(stored_key({"k", ProviderKind::kOpenRouter, "https://openrouter.ai/api/v1"}).value(), "sk-old");
  // Has to come after the cache check above, because a failed delete still forgets the cached key.
  // The next lookup must then ask the store and gets its failure.
  EXPECT_EQ(delete_key("k").error(), Error("Could not remove the key from the keyring: Prompt dismissed"));
  // The id left the cache whatever the store said.
  EXPECT_EQ(stored_key({"k", ProviderKind::kOpenRouter, "https://openrouter.ai/api/v1"}).error(),
            Error("key_unavailable", kKeyUnreadable));
  set_secret_store(std::make_shared<secrets::MemorySecretStore>());
}

TEST(KeyCommands, KeysAreStoredAsGiven) {
  auto store = std::make_shared<secrets::MemorySecretStore>();
  set_secret_store(store);
  // All the keys go under one id, so each save also overwrites the one before. Blanks at the ends
  // are not trimmed and 4096 characters are not cut.
  for (const auto& key : std::vector<std::string>{"", " sk-with-blanks ", std::string(4096, 'k')}) {
    ASSERT_TRUE(store_key("as-given", key).has_value());
    EXPECT_EQ(store->peek(kKeyService, "as-given")->secret, key);
  }
  set_secret_store(std::make_shared<secrets::MemorySecretStore>());
}

}  // namespace
}  // namespace tessmarch::ai

// The key, model-list, limits and batch commands through the dispatcher: their
// arguments, answers and rejections as the interface receives them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ai/key_store.hpp"
#include "ai/limits.hpp"
#include "app/command_table.hpp"
#include "generation_harness.hpp"
#include "support/fake_provider.hpp"
#include "support/personas.hpp"
#include "support/test_app.hpp"

namespace tessmarch::app {
namespace {

using namespace ai::testing;
using namespace testing_support;
using nlohmann::json;

// An answer as plain JSON, whichever JSON the bridge carries (member order is the
// records' own tests' business).
template <class J>
json plain(const J& value) {
  // Going through text rebuilds the value as nlohmann's default json, whose objects sort their
  // keys. Both sides of a comparison then have the same type and the same order.
  return json::parse(value.dump());
}

class KeyAndModelCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The answer is chosen from the method and path of each request, so the persona that
    // connection() puts into the base URL decides which provider this one fake plays.
    fake_.route([](const RecordedRequest& r) { return personas::for_request(r.method, r.target); });
  }
  json connection(std::string id, std::string kind, std::string persona) {
    return {{"id", std::move(id)}, {"kind", std::move(kind)}, {"baseUrl", fake_.base_url() + "/" + persona}};
  }

  // Declared first, so the key store is in place before the app is built and outlives it. It
  // starts without keys.
  ScopedKeys keys_{{}};
  FakeProvider fake_;
  TestApp app_;
};

TEST_F(KeyAndModelCommands, EveryAiCommandIsBuilt) {
  for (const auto* name : {"ai_generate", "ai_cancel", "ai_probe_connection", "ai_list_models", "ai_model_limits",
                           "ai_store_key", "ai_delete_key", "ai_key_status", "ai_batch_submit", "ai_batch_status",
                           "ai_batch_delete"})
    EXPECT_NE(command_table().find(name), nullptr) << name;
  // A command is either built or planned, so no ai_ name may be left in the planned list.
  for (const auto& planned : planned_commands()) EXPECT_FALSE(planned.name.starts_with("ai_")) << planned.name;
}

TEST_F(KeyAndModelCommands, KeysAreStoredCheckedAndDeleted) {
  auto status = [&] { return app_.call("ai_key_status", {{"connectionId", "or-1"}}); };
  EXPECT_EQ(status().value, false);
  auto stored = app_.call("ai_store_key", {{"connectionId", "or-1"}, {"key", "sk-or-cmd"}});
  ASSERT_TRUE(stored.ok) << error_text(stored);
  EXPECT_EQ(stored.value, nullptr);
  EXPECT_EQ(status().value, true);
  // Looks into the store itself, past the command, to show that the secret is filed under
  // kKeyService with the connection id as its account.
  EXPECT_EQ(keys_.store->peek(ai::kKeyService, "or-1")->secret, "sk-or-cmd");
  auto deleted = app_.call("ai_delete_key", {{"connectionId", "or-1"}});
  ASSERT_TRUE(deleted.ok);
  EXPECT_EQ(deleted.value, nullptr);
  EXPECT_EQ(status().value, false);
  // The last word of the text is the name of the missing argument, which happens to be "key".
  EXPECT_EQ(error_text(app_.call("ai_store_key", {{"connectionId", "or-1"}})),
            "command ai_store_key missing required key key");
}

TEST_F(KeyAndModelCommands, KeyCommandsRejectWithPlainTexts) {
  keys_.store->fail_with(Error(secrets::kFailed, "The keyring refused."));
  // Saving and deleting pass the store's own reason on after a colon; the status check answers a
  // fixed text without it.
  const std::pair<const char*, const char*> cases[] = {
      {"ai_store_key", "Could not save the key to the keyring: The keyring refused."},
      {"ai_delete_key", "Could not remove the key from the keyring: The keyring refused."},
      {"ai_key_status", "Could not check the keyring."},
  };
  for (auto [command, text] : cases) {
    // One argument set serves all three commands. Only saving needs "key", and the other two
    // accept the surplus argument, since they get as far as the failing store.
    auto reply = app_.call(command, {{"connectionId", "c"}, {"key", "sk"}});
    ASSERT_FALSE(reply.ok) << command;
    EXPECT_EQ(reply.value, text) << command;
  }
}

TEST_F(KeyAndModelCommands, ProbeAndListAnswerTheirRecords) {
  auto probe = app_.call("ai_probe_connection",
                         {{"connection", connection("p", "openai_compatible_local", "local")}, {"apiKey", nullptr}});
  ASSERT_TRUE(probe.ok) << error_text(probe);
  EXPECT_EQ(plain(probe.value), json::parse(R"({"reachable":true,"modelCount":2,"models":["gpt-4o","gpt-4o-mini"],
                                         "support":"compatible"})"));
  auto typed = app_.call("ai_probe_connection",
                         {{"connection", connection("a", "anthropic", "anthropic")}, {"apiKey", "sk-typed"}});
  EXPECT_EQ(plain(typed.value["models"]), json::parse(R"(["claude-sonnet-4-5","claude-haiku-4-5"])"));
  // The same connection id was just probed with a typed key. That key was used for the one call
  // and not kept, so listing finds none.
  auto listed = app_.call("ai_list_models", {{"connection", connection("a", "anthropic", "anthropic")}});
  ASSERT_FALSE(listed.ok);
  // Rejections here are records with a code and a message, whereas the key commands reject with a
  // bare string.
  EXPECT_EQ(plain(listed.value), json::parse(R"({"code":"no_connection","message":"This connection has no API key stored on this device."})"));
  auto ollama = app_.call("ai_list_models", {{"connection", connection("o", "ollama", "ollama")}});
  EXPECT_EQ(plain(ollama.value), json::parse(R"(["llama3:8b","mistral:7b"])"));
}

TEST_F(KeyAndModelCommands, LimitsAndBatchesAnswerTheirRecords) {
  // The limits and batch commands below take no key argument, so the key has to be stored before
  // them.
  ASSERT_TRUE(app_.call("ai_store_key", {{"connectionId", "or"}, {"key", "sk-or"}}).ok);
  auto open_router = connection("or", "openrouter", "openrouter");
  auto limits = app_.call("ai_model_limits", {{"connection", open_router}, {"model", "openai/gpt-4o"}});
  ASSERT_TRUE(limits.ok) << error_text(limits);
  EXPECT_EQ(plain(limits.value), json::parse(R"({"contextTokens":64000,"maxOutputTokens":16384,"model":null,"source":"catalog",
      "pricing":{"prompt":2.5e-06,"completion":1e-05,"batchPrompt":1.25e-06,"batchCompletion":5e-06}})"));
  // The outer braces around the message make an array of one object. With one pair fewer, nlohmann
  // would turn role and content into members of "messages" itself.
  auto receipt = app_.call("ai_batch_submit",
                           {{"connection", open_router},
                            {"request", {{"model", "openai/gpt-4o:batch"}, {"messages", {{{"role", "user"}, {"content", "Hi"}}}}}}});
  EXPECT_EQ(plain(receipt.value), json::parse(R"({"batchId":"batch-validating","status":"validating"})"));
  auto running = app_.call("ai_batch_status", {{"connection", open_router}, {"batchId", "batch-in_progress"}});
  EXPECT_EQ(running.value["status"], "in_progress");
  EXPECT_EQ(running.value["error"], nullptr);
  auto gone = app_.call("ai_batch_delete", {{"connection", open_router}, {"batchId", "gone-2"}});
  EXPECT_EQ(gone.value, true);
  // No key is stored for "x", yet the code is batch_unsupported and not no_connection: the kind is
  // judged before a key is looked up.
  auto other = app_.call("ai_batch_status", {{"connection", connection("x", "anthropic", "anthropic")}, {"batchId", "b"}});
  EXPECT_EQ(other.value["code"], "batch_unsupported");
}

}  // namespace
}  // namespace tessmarch::app

/*
 * Turns provider answers into lists of model ids, first as a plain JSON step and then as a full
 * HTTP round trip against a fake provider. The fixture ties a stored key, a runtime and that
 * provider together: a test scripts the answers with route or serve, calls fetch, then reads the
 * result or the recorded requests. The error texts count as part of the contract, since most
 * failures are compared as whole Error values.
 */
#include "ai/model_list.hpp"

#include <gtest/gtest.h>

#include "generation_harness.hpp"
#include "support/personas.hpp"

namespace tessmarch::ai {
namespace {

using namespace testing;
using namespace testing_support;
using nlohmann::json;
using Ids = std::vector<std::string>;
using std::chrono::seconds;

// The kind, not the document, decides which shape is looked for. An Ollama answer is therefore no
// list for an OpenAI-style kind, and the reverse holds too.
TEST(ParseModelIds, ReadsEachShape) {
  struct Case {
    const char* name;
    ProviderKind kind;
    const char* document;
    // Empty optional means the document is no model list at all, while empty Ids means a valid
    // list without models. Callers need the two kept apart.
    std::optional<Ids> ids;
  };
  // Order and duplicates survive, so a, b, a stays three ids. An element without a string id is
  // dropped without failing its neighbours: of the six in UnusableElementsSkipped, x and y remain.
  const Case cases[] = {
      {"Ollama", ProviderKind::kOllama, R"({"models":[{"name":"llama3:8b"},{"name":"mistral:7b"}]})",
       Ids{"llama3:8b", "mistral:7b"}},
      {"OpenAiStyle", ProviderKind::kLmStudio, R"({"data":[{"id":"a"},{"id":"b"},{"id":"a"}]})", Ids{"a", "b", "a"}},
      {"UnusableElementsSkipped", ProviderKind::kOpenRouter,
       R"({"data":[{"id":"x"},{"name":"no id"},{"id":7},"text",null,{"id":"y"}]})", Ids{"x", "y"}},
      {"EmptyListIsAList", ProviderKind::kOpenAiCompatibleCloud, R"({"data":[]})", Ids{}},
      {"BareArray", ProviderKind::kOpenAiCompatibleLocal, R"([{"id":"a"}])", std::nullopt},
      {"NoData", ProviderKind::kAnthropic, R"({"object":"list"})", std::nullopt},
      {"DataNotAnArray", ProviderKind::kAnthropic, R"({"data":{"id":"a"}})", std::nullopt},
      {"OllamaAnswerToAnOpenAiKind", ProviderKind::kOpenAiCompatibleLocal, R"({"models":[{"name":"llama3:8b"}]})",
       std::nullopt},
      {"OpenAiAnswerToOllama", ProviderKind::kOllama, R"({"data":[{"id":"a"}]})", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_model_ids(c.kind, json::parse(c.document)), c.ids) << c.name;
}

TEST(ProbeResult, SupportDependsOnTheKindAndMembersKeepTheirOrder) {
  const std::pair<ProviderKind, const char*> kinds[] = {
      {ProviderKind::kOllama, "tested"},
      {ProviderKind::kLmStudio, "tested"},
      {ProviderKind::kOpenAiCompatibleLocal, "compatible"},
      {ProviderKind::kOpenAiCompatibleCloud, "compatible"},
      {ProviderKind::kAnthropic, "tested"},
      {ProviderKind::kOpenRouter, "tested"},
  };
  // The id list is empty here, so the support word can come from the kind alone.
  for (auto [kind, support] : kinds) EXPECT_EQ(probe_result(kind, {}).support, support) << wire_name(kind);
  // Comparing the dumped text rather than JSON values pins the member order. Duplicates are
  // counted, so b, a, b gives a modelCount of 3.
  EXPECT_EQ(to_json(probe_result(ProviderKind::kOllama, {"b", "a", "b"})).dump(),
            R"({"reachable":true,"modelCount":3,"models":["b","a","b"],"support":"tested"})");
}

class ModelList : public ::testing::Test {
 protected:
  // Without a typed key the stored one is used. The base address ends in /v1 for every kind, which
  // lets the tests see how each kind treats that suffix.
  Result<Ids> fetch(ProviderKind kind, std::optional<std::string> typed = std::nullopt,
                    std::chrono::milliseconds timeout = seconds(10)) {
    return fetch_model_ids(runtime_, {"list", kind, fake_.base_url() + "/v1"}, typed, timeout);
  }

  // The entry name must equal the connection id that fetch passes, or the lookup finds no key.
  ScopedKeys keys_{{{"list", "sk-stored"}}};
  runtime::Runtime runtime_;
  FakeProvider fake_;
};

TEST_F(ModelList, AnswersTheIdsOfEachKindFromItsAddress) {
  // The target gets /models put in front before the persona lookup, so a request for /v1/models is
  // looked up as /models/v1/models.
  fake_.route([](const RecordedRequest& r) { return personas::for_request(r.method, "/models" + r.target); });
  EXPECT_EQ(fetch(ProviderKind::kOllama).value(), (Ids{"llama3:8b", "mistral:7b"}));
  EXPECT_EQ(fetch(ProviderKind::kLmStudio).value(), (Ids{"gpt-4o", "gpt-4o-mini"}));
  EXPECT_EQ(fetch(ProviderKind::kOpenAiCompatibleCloud).value(), (Ids{"gpt-4o", "gpt-4o-mini"}));
  std::vector<std::string> targets;
  for (const auto& r : fake_.requests()) targets.push_back(r.method + " " + r.target);
  // Ollama was asked at /api/tags although its address ended in /v1, so the suffix was taken off
  // first. The other two kinds keep a single /v1.
  EXPECT_EQ(targets, (Ids{"GET /api/tags", "GET /v1/models", "GET /v1/models"}));
}

TEST_F(ModelList, AnswersThatAreNotAListAreToldApart) {
  struct Case {
    const char* name;
    Persona persona;
    Error error;
  };
  // A whole list, but the body never ends: the time-out falls while it arrives.
  auto body_then_hang = personas::json_answer(R"({"data":[{"id":"a"}]})");
  // Chunked framing announces no total length, so the client cannot tell from the head that the
  // list is already complete.
  body_then_hang.framing = Framing::kChunked;
  body_then_hang.ending = Ending::kHang;
  // A body that is not JSON or never ends is unreadable; JSON that parses but has the wrong shape
  // is not a model endpoint.
  const Error unreadable("bad_response", kModelListUnreadable);
  const Error not_a_list("not_a_model_endpoint", kNotAModelEndpoint);
  const Case cases[] = {
      {"HtmlPage", personas::json_answer("<!doctype html><title>Router</title>"), unreadable},
      {"BareArray", personas::json_answer(R"([{"id":"a"}])"), not_a_list},
      {"OllamaShape", personas::json_answer(personas::ollama_tags()), not_a_list},
      {"Unauthorized", personas::json_answer("{}", "401 Unauthorized"), Error("auth_failed", "The API key was rejected.")},
      {"NoCredit", personas::json_answer("{}", "402 Payment Required"),
       Error("payment_required", "The provider account has insufficient credit.")},
      {"BodyStopsArriving", body_then_hang, unreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.serve(c.persona);
    // Only the body that never ends meets the limit; the head comes long before it.
    const auto limit = c.persona.ending == Ending::kHang ? seconds(3) : seconds(20);
    EXPECT_EQ(fetch(ProviderKind::kOpenAiCompatibleLocal, std::nullopt, limit).error(), c.error);
  }
}

TEST_F(ModelList, AWrongTypedKeyIsRejectedAndTheStoredOneStaysAsItWas) {
  // The list is given for the stored key alone and everything else gets a 401, so the outcome
  // shows which key was sent.
  fake_.route([](const RecordedRequest& r) {
    for (const auto& [name, value] : r.headers)
      if (name == "x-api-key" && value == "sk-stored") return personas::json_answer(personas::anthropic_models());
    return personas::json_answer("{}", "401 Unauthorized");
  });
  EXPECT_EQ(fetch(ProviderKind::kAnthropic, "sk-wrong").error().code, "auth_failed");
  EXPECT_EQ(keys_.store->peek(kKeyService, "list")->secret, "sk-stored");
  // A typed key goes out without the store being read. The peek just above is not counted as a
  // read, or this would not be zero.
  EXPECT_EQ(keys_.store->reads(), 0u);
  EXPECT_EQ(fetch(ProviderKind::kAnthropic).value(), (Ids{"claude-sonnet-4-5", "claude-haiku-4-5"}));
}

TEST_F(ModelList, AnAddressThatIsNoUrlIsUnreachableWithTheHint) {
  for (auto [kind, hint] : {std::pair{ProviderKind::kOllama, "Is Ollama running?"},
                            std::pair{ProviderKind::kAnthropic, "The service could not be reached."}}) {
    // A typed key is given so that the key lookup cannot be what fails; the bad address is.
    EXPECT_EQ(fetch_model_ids(runtime_, {"list", kind, "not a url"}, "sk", seconds(5)).error(),
              Error("unreachable", hint));
  }
  // The key is looked up before anything is sent.
  EXPECT_EQ(fetch_model_ids(runtime_, {"nobody", ProviderKind::kAnthropic, "not a url"}, std::nullopt, seconds(5)).error(),
            Error("no_connection", kNoStoredKey));
  EXPECT_TRUE(fake_.requests().empty());
}

}  // namespace
}  // namespace tessmarch::ai

/*
 * Checks how a model's token limits and prices are read from each provider's JSON, and how they
 * are fetched. The first tests give single values to token_count and price, which turn an
 * unacceptable value into nullopt. The ParseLimits tables then run whole documents through
 * limits_of and compare the serialized answer, so member order and number format count too. The
 * Limits fixture takes the full path through fetch: key lookup, address, request to the fake and
 * parsing. Its keys and routes must be in place before the call.
 */
#include "ai/model_limits.hpp"

#include <gtest/gtest.h>

#include "generation_harness.hpp"
#include "support/personas.hpp"

namespace tessmarch::ai::model_limits {
namespace {

using namespace ai::testing;
using namespace testing_support;
using nlohmann::json;
using std::chrono::seconds;

// json::parse throws on malformed text, so the documents in the tables must be valid JSON even
// where their content is wrong. An answer that is no JSON at all is tested through fetch.
std::string limits_of(ProviderKind kind, std::string_view model, std::string_view document) {
  return to_json(parse_limits(kind, model, json::parse(document))).dump();
}

TEST(TokenCount, OnlyIntegersFromOneToTenMillion) {
  // Both ends are included: 1 and 10000000 pass, 0 and 10000001 do not. 200000.0 and 2e5 are whole
  // numbers, but JSON parsing makes them floating point, so they are refused, as is a number
  // inside a string. The last value is the largest 64-bit unsigned integer, which must not wrap
  // round to something acceptable.
  const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
      {"1", 1},          {"10000000", 10'000'000}, {"200000", 200000}, {"0", std::nullopt},
      {"-5", std::nullopt}, {"10000001", std::nullopt}, {"200000.0", std::nullopt}, {"2e5", std::nullopt},
      {"\"8192\"", std::nullopt}, {"null", std::nullopt}, {"18446744073709551615", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    auto value = json::parse(text);
    EXPECT_EQ(token_count(&value), expected) << text;
  }
  // A null pointer stands for a member the document does not have, as opposed to the JSON null in
  // the table.
  EXPECT_EQ(token_count(nullptr), std::nullopt);
}

TEST(Price, NumbersAndStrictDecimalStrings) {
  // Escaped quotes mark JSON strings; the rest are JSON numbers, true or null. A string may have a
  // sign, a bare leading point and an exponent, but it must be a decimal number from end to end,
  // so blanks, a comma, hex, "inf" and "NaN" fail. "1e999" has the right form but overflows a
  // double. Negative prices are refused in both forms, while "-0" passes because it is not below
  // zero.
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"0.000003", 0.000003}, {"0", 0.0},           {"\"0.0000025\"", 0.0000025}, {"\"3e-6\"", 3e-6},
      {"\"+1.5\"", 1.5},      {"\"-0\"", -0.0},      {"\"7\"", 7.0},               {"\".5\"", 0.5},
      {"-0.000001", std::nullopt}, {"\" 0.1\"", std::nullopt}, {"\"0.1 \"", std::nullopt},
      {"\"-1\"", std::nullopt},    {"\"1e999\"", std::nullopt}, {"\"inf\"", std::nullopt},
      {"\"NaN\"", std::nullopt},   {"\"0x10\"", std::nullopt},  {"\"\"", std::nullopt},
      {"\"1,5\"", std::nullopt},   {"\"e5\"", std::nullopt},    {"true", std::nullopt}, {"null", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    auto value = json::parse(text);
    // Minus zero and zero compare equal, so this does not show which sign "-0" keeps.
    EXPECT_EQ(price(&value), expected) << text;
  }
}

TEST(ParseLimits, LmStudioInstancesAndModelKeys) {
  // The number is how many instances of the model are loaded in the generated document.
  const auto one = personas::lmstudio_models(1);
  const auto two = personas::lmstudio_models(2);
  const auto none = personas::lmstudio_models(0);
  struct Case {
    const char* name;
    std::string model;
    std::string document;
    const char* answer;
  };
  // The requested name is matched as an instance id first, then as a model key. If neither fits, a
  // sole loaded instance is taken in its place, and "model" says which one was used. With several
  // candidates the answer is "ambiguous", with none "not_loaded". An instance that is found but
  // has no usable context length is still named, with source "unavailable". Embedding models are
  // passed over even when their key and id both match.
  const Case cases[] = {
      {"ExactInstanceId", "qwen3-8b:2", two,
       R"({"contextTokens":16384,"maxOutputTokens":null,"model":"qwen3-8b:2","source":"loaded","pricing":null})"},
      {"KeyWithOneInstance", "qwen3-8b", one,
       R"({"contextTokens":8192,"maxOutputTokens":null,"model":"qwen3-8b","source":"loaded","pricing":null})"},
      {"KeyWithTwoInstances", "qwen3-8b", R"({"models":[{"type":"llm","key":"qwen3-8b","loaded_instances":[{"id":"x"},{"id":"y"}]}]})",
       R"({"contextTokens":null,"maxOutputTokens":null,"model":null,"source":"ambiguous","pricing":null})"},
      {"KeyNotLoaded", "qwen3-8b", none,
       R"({"contextTokens":null,"maxOutputTokens":null,"model":null,"source":"not_loaded","pricing":null})"},
      {"UnknownModelOneLoaded", "something-else", one,
       R"({"contextTokens":8192,"maxOutputTokens":null,"model":"qwen3-8b","source":"loaded","pricing":null})"},
      {"UnknownModelTwoLoaded", "something-else", two,
       R"({"contextTokens":null,"maxOutputTokens":null,"model":null,"source":"ambiguous","pricing":null})"},
      {"ContextZero", "m",
       R"({"models":[{"type":"llm","key":"m","loaded_instances":[{"id":"m-1","config":{"context_length":0}}]}]})",
       R"({"contextTokens":null,"maxOutputTokens":null,"model":"m-1","source":"unavailable","pricing":null})"},
      {"ContextMissing", "m", R"({"models":[{"type":"llm","key":"m","loaded_instances":[{"id":"m-1"}]}]})",
       R"({"contextTokens":null,"maxOutputTokens":null,"model":"m-1","source":"unavailable","pricing":null})"},
      {"EmbeddingWithTheKeyIgnored", "nomic-embed",
       R"({"models":[{"type":"embedding","key":"nomic-embed","loaded_instances":[{"id":"nomic-embed","config":{"context_length":2048}}]}]})",
       R"({"contextTokens":null,"maxOutputTokens":null,"model":null,"source":"not_loaded","pricing":null})"},
      {"NoModelsMember", "m", R"({"data":[]})",
       R"({"contextTokens":null,"maxOutputTokens":null,"model":null,"source":"not_loaded","pricing":null})"},
  };
  for (const auto& c : cases) EXPECT_EQ(limits_of(ProviderKind::kLmStudio, c.model, c.document), c.answer) << c.name;
}

TEST(ParseLimits, AnthropicModelDescription) {
  // The output limit of 0 is dropped, yet the source stays "provider" because the context length
  // is valid.
  EXPECT_EQ(limits_of(ProviderKind::kAnthropic, "m", R"({"max_input_tokens":200000,"max_tokens":0})"),
            R"({"contextTokens":200000,"maxOutputTokens":null,"model":null,"source":"provider","pricing":null})");
  // The reverse case: 10000001 is one over the token limit, so the context is dropped and the
  // source becomes "unavailable", although the output limit of 64000 is kept.
  EXPECT_EQ(limits_of(ProviderKind::kAnthropic, "m", R"({"max_input_tokens":10000001,"max_tokens":64000})"),
            R"({"contextTokens":null,"maxOutputTokens":64000,"model":null,"source":"unavailable","pricing":null})");
  // A document that is not an object gives an answer without figures and not an exception.
  EXPECT_EQ(limits_of(ProviderKind::kAnthropic, "m", R"([1,2])"),
            R"({"contextTokens":null,"maxOutputTokens":null,"model":null,"source":"unavailable","pricing":null})");
}

TEST(ParseLimits, OpenRouterCatalogue) {
  // For a plain id the batch prices come from a second entry, the same id with ":batch" added.
  // Asking for the ":batch" id itself gives that entry's prices as the normal ones and leaves the
  // batch prices null.
  const auto catalogue = personas::openrouter_catalogue();
  struct Case {
    const char* name;
    std::string model;
    std::string document;
    const char* answer;
  };
  // Wraps a single entry in the "data" array that the catalogue format requires.
  auto one = [](const char* entry) { return std::string(R"({"data":[)") + entry + "]}"; };
  // The context is the smaller valid one of the entry and its top provider: 1000000 and 400000
  // give 400000. An invalid one is left out, so 200000.0 and 4096 give 4096. The source follows
  // the context alone, so an entry can be "unavailable" and still have an output limit or prices.
  // Prompt and completion prices stand or fall together: " 0.1" with "0.2" gives no pricing. Batch
  // prices are judged singly: "0.5" with "free" gives 0.5 and null.
  const Case cases[] = {
      {"PlainIdGetsBatchPrices", "openai/gpt-4o", catalogue,
       R"({"contextTokens":64000,"maxOutputTokens":16384,"model":null,"source":"catalog","pricing":)"
       R"({"prompt":2.5e-06,"completion":1e-05,"batchPrompt":1.25e-06,"batchCompletion":5e-06}})"},
      {"BatchIdGetsItsOwnPrices", "openai/gpt-4o:batch", catalogue,
       R"({"contextTokens":64000,"maxOutputTokens":16384,"model":null,"source":"catalog","pricing":)"
       R"({"prompt":1.25e-06,"completion":5e-06,"batchPrompt":null,"batchCompletion":null}})"},
      {"NoBatchVariant", "anthropic/claude-sonnet-4.5", catalogue,
       R"({"contextTokens":1000000,"maxOutputTokens":64000,"model":null,"source":"catalog","pricing":)"
       R"({"prompt":3e-06,"completion":1.5e-05,"batchPrompt":null,"batchCompletion":null}})"},
      {"NotListed", "openai/gpt-5", catalogue,
       R"({"contextTokens":null,"maxOutputTokens":null,"model":null,"source":"not_listed","pricing":null})"},
      {"OnlyAnExactIdMatches", "OpenAI/GPT-4o", catalogue,
       R"({"contextTokens":null,"maxOutputTokens":null,"model":null,"source":"not_listed","pricing":null})"},
      {"SmallerOfTheTwoContexts", "m", one(R"({"id":"m","context_length":1000000,"top_provider":{"context_length":400000}})"),
       R"({"contextTokens":400000,"maxOutputTokens":null,"model":null,"source":"catalog","pricing":null})"},
      {"OnlyTheTopProviderContext", "m", one(R"({"id":"m","context_length":200000.0,"top_provider":{"context_length":4096}})"),
       R"({"contextTokens":4096,"maxOutputTokens":null,"model":null,"source":"catalog","pricing":null})"},
      {"NoValidContextButOutput", "m",
       one(R"({"id":"m","context_length":0,"top_provider":{"max_completion_tokens":2048}})"),
       R"({"contextTokens":null,"maxOutputTokens":2048,"model":null,"source":"unavailable","pricing":null})"},
      {"PriceWithALeadingBlank", "m", one(R"({"id":"m","context_length":8,"pricing":{"prompt":" 0.1","completion":"0.2"}})"),
       R"({"contextTokens":8,"maxOutputTokens":null,"model":null,"source":"catalog","pricing":null})"},
      {"NegativePrice", "m", one(R"({"id":"m","context_length":8,"pricing":{"prompt":-0.1,"completion":0.2}})"),
       R"({"contextTokens":8,"maxOutputTokens":null,"model":null,"source":"catalog","pricing":null})"},
      {"NumbersAccepted", "m", one(R"({"id":"m","context_length":8,"pricing":{"prompt":0,"completion":0.5}})"),
       R"({"contextTokens":8,"maxOutputTokens":null,"model":null,"source":"catalog","pricing":)"
       R"({"prompt":0.0,"completion":0.5,"batchPrompt":null,"batchCompletion":null}})"},
      {"EachBatchPriceOnItsOwn", "m",
       std::string(R"({"data":[{"id":"m","pricing":{"prompt":"1","completion":"2"}},)") +
           R"({"id":"m:batch","pricing":{"prompt":"0.5","completion":"free"}}]})",
       R"({"contextTokens":null,"maxOutputTokens":null,"model":null,"source":"unavailable","pricing":)"
       R"({"prompt":1.0,"completion":2.0,"batchPrompt":0.5,"batchCompletion":null}})"},
      {"NoDataArray", "m", R"({"data":{}})",
       R"({"contextTokens":null,"maxOutputTokens":null,"model":null,"source":"not_listed","pricing":null})"},
  };
  // The case name is printed on a failure because many cases share the model name "m".
  for (const auto& c : cases) EXPECT_EQ(limits_of(ProviderKind::kOpenRouter, c.model, c.document), c.answer) << c.name;
}

class Limits : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_.route([](const RecordedRequest& r) { return personas::for_request(r.method, r.target); });
  }
  // Using the kind's wire name as the connection id is also what finds the key, since keys_ is
  // filled under the same names.
  Result<ModelLimits> fetch_for(ProviderKind kind, std::string base, std::string_view model) {
    // One connection per kind: a key goes only to the endpoint it was first used with.
    return fetch(runtime_, {std::string(wire_name(kind)), kind, std::move(base)}, model, seconds(5));
  }

  // LM Studio has no entry here because its limits are fetched without a key.
  ScopedKeys keys_{{{"anthropic", "sk-ant"}, {"openrouter", "sk-or"}}};
  runtime::Runtime runtime_;
  FakeProvider fake_;
};

TEST_F(Limits, KindsWithoutLimitsAnswerAtOnceWithoutAKey) {
  // Any use of the store would now fail, so a kind that looked for a key before giving up would
  // not get as far as "unsupported".
  keys_.store->fail_with(Error(secrets::kFailed, "never asked"));
  for (auto kind : {ProviderKind::kOllama, ProviderKind::kOpenAiCompatibleLocal, ProviderKind::kOpenAiCompatibleCloud}) {
    auto limits = fetch(runtime_, {"no-key", kind, fake_.base_url()}, "m", seconds(5));
    EXPECT_EQ(to_json(limits.value()).dump(),
              R"({"contextTokens":null,"maxOutputTokens":null,"model":null,"source":"unsupported","pricing":null})");
  }
  EXPECT_TRUE(fake_.requests().empty());
  EXPECT_EQ(keys_.store->reads(), 0u);
}

TEST_F(Limits, EachKindAsksItsOwnAddress) {
  // The trailing slash and the "/v1" of the base are removed before LM Studio's own
  // "/api/v1/models" is added, as the first target below shows.
  EXPECT_EQ(fetch_for(ProviderKind::kLmStudio, fake_.base_url() + "/lmstudio-1/v1/", "qwen3-8b").value().context_tokens,
            8192u);
  // The model id goes into the address as one path segment, so its slash becomes %2f and its blank
  // %20.
  EXPECT_EQ(fetch_for(ProviderKind::kAnthropic, fake_.base_url() + "/anthropic/v1", "vendor/model v2").value().source,
            "provider");
  auto open_router = fetch_for(ProviderKind::kOpenRouter, fake_.base_url() + "/openrouter/api/v1", "openai/gpt-4o");
  // The catalogue is fetched once, without the model in the address; the batch price is found in
  // the same answer.
  EXPECT_EQ(open_router.value().pricing->batch_prompt, 1.25e-06);
  std::vector<std::string> targets;
  for (const auto& r : fake_.requests()) targets.push_back(r.target);
  // Each fetch returns only after its answer has come, so the fake's record has the same order as
  // the calls. Three targets also mean one request per kind.
  EXPECT_EQ(targets, (std::vector<std::string>{"/lmstudio-1/api/v1/models", "/anthropic/v1/models/vendor%2fmodel%20v2",
                                               "/openrouter/api/v1/models"}));
}

TEST_F(Limits, UnusableAddressesAndAnswers) {
  EXPECT_EQ(fetch_for(ProviderKind::kAnthropic, "", "m").error(), Error("bad_response", "Invalid model endpoint."));
  EXPECT_EQ(fetch_for(ProviderKind::kLmStudio, "", "m").error(), Error("unreachable", "Is the LM Studio server started?"));
  // This answer is not JSON, so parsing fails and the error is reported as bad metadata, not
  // thrown.
  fake_.serve(personas::json_answer("<html>"));
  EXPECT_EQ(fetch_for(ProviderKind::kOpenRouter, fake_.base_url(), "m").error(),
            Error("bad_response", "Invalid model metadata."));
  // Here the body is valid JSON, and it is the status that decides the error code.
  fake_.serve(personas::json_answer("{}", "402 Payment Required"));
  EXPECT_EQ(fetch_for(ProviderKind::kOpenRouter, fake_.base_url(), "m").error().code, "payment_required");
  // The id "unknown" is not among the fixture's keys. fetch is called directly because fetch_for
  // would use the kind's name as the id and find a key.
  EXPECT_EQ(fetch(runtime_, {"unknown", ProviderKind::kAnthropic, fake_.base_url()}, "m", seconds(5)).error(),
            Error("no_connection", kNoStoredKey));
}

}  // namespace
}  // namespace tessmarch::ai::model_limits

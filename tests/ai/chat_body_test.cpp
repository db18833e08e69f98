/*
 * Pins the exact JSON that chat_body writes for each provider kind, and the requests that are
 * refused while being read. A request text is parsed into a ChatRequest, turned into a body for
 * the row's kind and compared as dumped text, so an added, missing or retyped member fails.
 * Reading and writing are tested together on purpose: ranges are enforced on reading, and unknown
 * members are lost there.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ai/chat_request.hpp"

namespace tessmarch::ai {
namespace {

using nlohmann::json;

// get calls the from_json of ChatRequest, which reports a misfit by throwing.
ChatRequest read(const json& j) { return j.get<ChatRequest>(); }

struct BodyCase {
  const char* name;
  ProviderKind kind;
  const char* request;
  const char* body;
};

// Anthropic bodies differ in two ways. System messages move to a top-level "system", joined by a
// blank line wherever they stood, so "A" and "B" give "A\n\nB"; an empty one is still sent, and
// "System" is not recognised. Its max_tokens is 4096 when unset, while an explicit 0 stays 0.
// Other kinds keep messages in place and omit unset options. The largest accepted maxTokens is
// 4294967295, or 2^32 - 1.
constexpr BodyCase kBodies[] = {
    {"OpenAiSystemAndUser", ProviderKind::kOpenAiCompatibleCloud,
     R"({"model":"gpt","messages":[{"role":"system","content":"S"},{"role":"user","content":"U"}]})",
     R"({"messages":[{"content":"S","role":"system"},{"content":"U","role":"user"}],"model":"gpt","stream":true})"},
    {"AnthropicSplitsSystemAndDefaultsTo4096", ProviderKind::kAnthropic,
     R"({"model":"claude","messages":[{"role":"system","content":"S"},{"role":"user","content":"U"}]})",
     R"({"max_tokens":4096,"messages":[{"content":"U","role":"user"}],"model":"claude","stream":true,"system":"S"})"},
    {"AnthropicJoinsSystemsWherever", ProviderKind::kAnthropic,
     R"({"model":"m","messages":[{"role":"user","content":"U1"},{"role":"system","content":"A"},)"
     R"({"role":"user","content":"U2"},{"role":"system","content":"B"}]})",
     R"({"max_tokens":4096,"messages":[{"content":"U1","role":"user"},{"content":"U2","role":"user"}],)"
     R"("model":"m","stream":true,"system":"A\n\nB"})"},
    {"CapitalSystemIsNotSystem", ProviderKind::kAnthropic,
     R"({"model":"m","messages":[{"role":"System","content":"X"}]})",
     R"({"max_tokens":4096,"messages":[{"content":"X","role":"System"}],"model":"m","stream":true})"},
    {"EmptySystemStillSent", ProviderKind::kAnthropic, R"({"model":"m","messages":[{"role":"system","content":""}]})",
     R"({"max_tokens":4096,"messages":[],"model":"m","stream":true,"system":""})"},
    {"MaxTokensZeroOpenAi", ProviderKind::kOllama, R"({"model":"m","messages":[],"maxTokens":0})",
     R"({"max_tokens":0,"messages":[],"model":"m","stream":true})"},
    {"MaxTokensZeroAnthropic", ProviderKind::kAnthropic, R"({"model":"m","messages":[],"maxTokens":0})",
     R"({"max_tokens":0,"messages":[],"model":"m","stream":true})"},
    {"IntegerTemperatureIsAFloat", ProviderKind::kLmStudio, R"({"model":"m","messages":[],"temperature":1})",
     R"({"messages":[],"model":"m","stream":true,"temperature":1.0})"},
    {"NullTemperatureAndMaxTokensOmitted", ProviderKind::kOpenRouter,
     R"({"model":" m ","messages":[],"temperature":null,"maxTokens":null})",
     R"({"messages":[],"model":" m ","stream":true})"},
    {"UnknownMembersNotForwarded", ProviderKind::kOpenAiCompatibleLocal,
     R"({"model":"m","tools":[1],"messages":[{"role":"user","content":"c","name":"n"}],"maxTokens":4294967295})",
     R"({"max_tokens":4294967295,"messages":[{"content":"c","role":"user"}],"model":"m","stream":true})"},
};

class ChatBody : public testing::TestWithParam<BodyCase> {};

TEST_P(ChatBody, IsWrittenExactly) {
  const auto& c = GetParam();
  // The dump sorts its keys, so expected bodies must list members alphabetically, whatever order
  // the request used.
  EXPECT_EQ(provider::chat_body(c.kind, read(json::parse(c.request))).dump(), c.body);
}
// Row names become test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Golden, ChatBody, testing::ValuesIn(kBodies),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ChatRequestReading, RefusesWhatDoesNotFit) {
  // Nothing is coerced: 2.5 is not rounded and "5" is not parsed as a number. 4294967296 is one
  // past the 32-bit limit that a row above still accepts.
  constexpr const char* kBad[] = {
      R"({"model":"m","messages":[],"maxTokens":4294967296})",
      R"({"model":"m","messages":[],"maxTokens":-1})",
      R"({"model":"m","messages":[],"maxTokens":2.5})",
      R"({"model":"m","messages":[],"maxTokens":"5"})",
      R"({"model":"m","messages":[{"role":"user"}]})",
      R"({"model":"m","messages":[{"role":1,"content":"x"}]})",
      R"({"model":"m","messages":{}})",
      R"({"messages":[]})",
      R"({"model":"m","messages":[],"temperature":"hot"})",
  };
  for (const auto* text : kBad) {
    SCOPED_TRACE(text);
    // Any exception type will do; what counts is that no partly read request comes back.
    EXPECT_ANY_THROW(read(json::parse(text)));
  }
}

}  // namespace
}  // namespace tessmarch::ai

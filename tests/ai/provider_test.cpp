/*
 * Pins the provider rules that need no network: how a base address becomes the models and chat
 * URLs, how a connection is read from JSON, and how an HTTP status or a transport failure becomes
 * an Error. Inputs are built in place and results compared directly, so a changed message text
 * fails here. The URL rows run as separate named tests, while the status and transport cases share
 * one test each.
 */
#include "ai/provider.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ai/errors.hpp"

namespace tessmarch::ai {
namespace {

constexpr char R[] = "http://127.0.0.1:11434";

struct UrlCase {
  // Becomes the last part of the test's name, so it must be unique among the rows and hold just
  // letters and digits.
  const char* name;
  ProviderKind kind;
  std::string base;
  std::string models;
  std::string chat;
};

class Urls : public testing::TestWithParam<UrlCase> {};

// White space is trimmed at both ends, then trailing slashes go, and for Ollama one trailing /v1
// is removed as well. Ollama's chat path brings its own /v1 back, while its models path lives
// outside it.
TEST_P(Urls, FollowTheKindsTemplatesAfterNormalising) {
  const auto& c = GetParam();
  EXPECT_EQ(provider::models_url(c.kind, c.base), c.models);
  EXPECT_EQ(provider::chat_url(c.kind, c.base), c.chat);
}

const std::string r = R;
// For Ollama, an address ending in "/v1// " loses the blank, both slashes and then /v1, giving
// /api/tags after the host. Slashes are not trimmed again after that: "//v1" leaves one slash,
// hence "//api/tags". The match is case-sensitive, so /V1 stays and chat becomes
// /V1/v1/chat/completions. An address with nothing left yields the bare path instead of an error.
INSTANTIATE_TEST_SUITE_P(
    Examples, Urls,
    testing::Values(
        UrlCase{"OllamaDropsV1AndSlashesAndBlank", ProviderKind::kOllama, r + "/v1// ", r + "/api/tags",
                r + "/v1/chat/completions"},
        UrlCase{"OllamaTrimsUnicodeWhiteSpace", ProviderKind::kOllama, "\u3000\t" + r + "\u00a0\u2028", r + "/api/tags",
                r + "/v1/chat/completions"},
        UrlCase{"LmStudioDefaultAddress", ProviderKind::kLmStudio, r + "/v1", r + "/v1/models",
                r + "/v1/chat/completions"},
        UrlCase{"CloudKeepsV1", ProviderKind::kOpenAiCompatibleCloud, r + "/v1/", r + "/v1/models",
                r + "/v1/chat/completions"},
        UrlCase{"AnthropicKeepsV1", ProviderKind::kAnthropic, r + "/v1/", r + "/v1/models", r + "/v1/messages"},
        UrlCase{"CapitalVStays", ProviderKind::kOllama, r + "/V1", r + "/V1/api/tags", r + "/V1/v1/chat/completions"},
        UrlCase{"OnlyTheLastV1Goes", ProviderKind::kLmStudio, r + "/v1/v1", r + "/v1/v1/models",
                r + "/v1/v1/chat/completions"},
        UrlCase{"DoubleSlashBeforeV1KeepsOne", ProviderKind::kOllama, r + "//v1", r + "//api/tags",
                r + "//v1/chat/completions"},
        UrlCase{"EmptyGivesThePathAlone", ProviderKind::kOpenRouter, "", "/models", "/chat/completions"},
        UrlCase{"BlanksAndSlashesOnly", ProviderKind::kOllama, " // ", "/api/tags", "/v1/chat/completions"},
        UrlCase{"V1AloneIsRemovedForOllama", ProviderKind::kOllama, "/v1", "/api/tags", "/v1/chat/completions"},
        UrlCase{"LocalOpenAiStyleKeepsV1", ProviderKind::kOpenAiCompatibleLocal, r + "/v1", r + "/v1/models",
                r + "/v1/chat/completions"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The extra label member must not make reading fail, so a stored connection may carry more than
// these three members.
TEST(ConnectionRef, ReadsTheThreeMembersAndIgnoresOthers) {
  auto c = nlohmann::json{{"id", "c-1"}, {"kind", "openrouter"}, {"baseUrl", "https://x"}, {"label", "mine"}}
               .get<ConnectionRef>();
  EXPECT_EQ(c.id, "c-1");
  EXPECT_EQ(c.kind, ProviderKind::kOpenRouter);
  EXPECT_EQ(c.base_url, "https://x");
}

// Kind names are matched by exact case: "Ollama" is refused where "ollama" is the known spelling.
// A missing baseUrl and a numeric id throw too, rather than falling back to defaults. The
// exception type is left open.
TEST(ConnectionRef, RefusesUnknownKindsMissingMembersAndWrongTypes) {
  for (const auto& j : {nlohmann::json{{"id", "c"}, {"kind", "Ollama"}, {"baseUrl", ""}},
                        nlohmann::json{{"id", "c"}, {"kind", "ollama"}},
                        nlohmann::json{{"id", 1}, {"kind", "ollama"}, {"baseUrl", ""}}}) {
    SCOPED_TRACE(j.dump());
    EXPECT_ANY_THROW(j.get<ConnectionRef>());
  }
}

struct StatusCase {
  long status;
  const char* code;
  const char* message;
};

TEST(StatusError, MapsEachStatusToItsCodeAndText) {
  // Statuses with a meaning of their own get a fixed text, and 401 and 403 share one. The rest
  // fall through to bad_response with the number and its reason phrase, redirects such as 302
  // included. An unknown number such as 599 still gets a complete sentence, with a placeholder for
  // the phrase.
  constexpr StatusCase kCases[] = {
      {401, "auth_failed", "The API key was rejected."},
      {403, "auth_failed", "The API key was rejected."},
      {402, "payment_required", "The provider account has insufficient credit."},
      {404, "model_missing", "The endpoint or model was not found."},
      {413, "context_too_long", "The request was too large for this model."},
      {429, "rate_limited", "The provider is rate limiting this key."},
      {500, "bad_response", "The provider replied with status 500 Internal Server Error."},
      {302, "bad_response", "The provider replied with status 302 Found."},
      {418, "bad_response", "The provider replied with status 418 I'm a teapot."},
      {599, "bad_response", "The provider replied with status 599 <unknown status code>."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.status);
    auto e = status_error(c.status);
    EXPECT_EQ(e.code, c.code);
    EXPECT_EQ(e.message, c.message);
  }
}

// The time limit decides whether the time-out sentence is put in front, not the phase: refused and
// timed_out both fail while connecting, yet just the second gets it. The hint after it depends on
// the kind. The failure's own text, "refused" or "slow", does not appear in the message.
TEST(TransportError, IsUnreachableWithTheHintAndTheTimeOutTemplate) {
  http::Failure refused{http::Phase::kConnecting, http::TimeLimit::kNone, "refused"};
  http::Failure timed_out{http::Phase::kConnecting, http::TimeLimit::kConnect, "slow"};
  http::Failure total{http::Phase::kReadingBody, http::TimeLimit::kTotal, "slow"};
  EXPECT_EQ(transport_error(ProviderKind::kLmStudio, refused), Error("unreachable", "Is the LM Studio server started?"));
  EXPECT_EQ(transport_error(ProviderKind::kOpenRouter, timed_out),
            Error("unreachable", "The request timed out. The service could not be reached."));
  EXPECT_EQ(transport_error(ProviderKind::kOllama, total),
            Error("unreachable", "The request timed out. Is Ollama running?"));
  EXPECT_EQ(transport_error(ProviderKind::kOpenAiCompatibleLocal, refused),
            Error("unreachable", "Is the local server running at this address?"));
}

}  // namespace
}  // namespace tessmarch::ai

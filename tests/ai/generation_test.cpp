/*
 * Runs single generations against a local fake provider and checks what the caller sees: the
 * events on the channel, the returned outcome and what reached the server. A table of personas
 * covers the ways a response can end, and the fixture tests below it cover requests, keys, time
 * limits, refusing channels and cancels. A test first gives the provider its behaviour, then calls
 * start(), then wait(), and only then reads the recorded events. Active requests and early cancels
 * live in registries shared by the whole process, so tests clear or check them around their own
 * ids.
 */
#include "ai/generation.hpp"

#include <gtest/gtest.h>

#include "ai/registry.hpp"
#include "app_config/identity.hpp"
#include "generation_harness.hpp"
#include "support/personas.hpp"

namespace tessmarch::ai {
namespace {

using namespace ai::testing;
using namespace testing_support;
using Events = std::vector<std::string>;

constexpr char kClosedEarly[] = "The connection closed before completion.";

// Both arguments are pasted in as raw JSON, so a finish reason must bring its own quotes:
// R"("length")" gives "finish_reason":"length", while the default gives a bare null, meaning the
// answer goes on.
std::string openai_chunk(const std::string& delta_json, const std::string& finish = "null") {
  return sse_data(R"({"choices":[{"index":0,"delta":)" + delta_json + R"(,"finish_reason":)" + finish + "}]}");
}

// The event name is a filler on purpose: the max_tokens case still expects output_limit, so the
// type inside the JSON has to decide, not the event line.
std::string anthropic_event(const std::string& json) { return "event: x\n" + sse_data(json); }

// One row of the table. The name serves both as the test's name suffix and as the generation id,
// so it must be unique and hold only characters GoogleTest accepts in names. The events are the
// full expected list, in order.
struct FailureCase {
  const char* name;
  ProviderKind kind;
  Persona persona;
  Events events;
};

// The body stays a complete, healthy transcript, so a differing result can only come from the
// status line.
Persona with_status(std::string status) {
  Persona p = personas::streaming(personas::openai_transcript());
  p.status_line = std::move(status);
  return p;
}

// Takes its own copy, so the caller's transcript keeps its last piece. The list must not be empty,
// since pop_back on an empty vector is undefined.
Persona without_last(std::vector<std::string> events) {
  events.pop_back();
  return personas::streaming(std::move(events));
}

// The pieces go out as usual and the connection is then reset instead of closed in order, which
// the table expects to end as unreachable, not as incomplete_response.
Persona reset_after(std::vector<std::string> events) {
  auto p = personas::streaming(std::move(events));
  p.ending = Ending::kReset;
  return p;
}

// The arguments are raw JSON here too, so this ends in
// "finishReason":"stop","inputTokens":12,"outputTokens":3 with the counts as numbers.
const std::string kWorldDone = ev_done(R"("stop")", "12", "3");

// The whole body in one write: a body without chunks reaches the decoder in one piece.
std::vector<std::string> joined(std::vector<std::string> events) {
  // The blank lines that separate events are part of the pieces, so plain concatenation still
  // leaves a valid stream; only the way it arrives changes.
  std::string all;
  for (auto& e : events) all += e;
  return {all};
}

// Expected lists can be exact because quiet_limits() sets the progress interval to an hour:
// progress then appears only when the phase changes.
std::vector<FailureCase> failure_cases() {
  const auto openai = personas::openai_transcript();
  const auto anthropic = personas::anthropic_transcript();
  // "Hello" moves the phase from waiting to writing, so one progress event follows its delta. "
  // world" arrives in a later piece with the phase unchanged and adds none.
  const auto ok_events = Events{ev_waiting(), ev_delta("Hello"), ev_progress("writing", 0), ev_delta(" world"), kWorldDone};
  // The chunk that completes the answer sends no progress after it.
  const auto one_piece = Events{ev_waiting(), ev_delta("Hello"), ev_delta(" world"), kWorldDone};
  // The last piece has to go before joining: afterwards the list holds a single string, and
  // pop_back would remove the whole body.
  auto no_done = openai;
  no_done.pop_back();
  auto trailers = personas::streaming(openai);
  trailers.trailers = "X-Fake-Trailer: 1\r\n";
  // Rows with a failing status expect a lone error without the waiting event, because that event
  // follows an accepted head. 299 still counts as success, and the message for "500 Oops" carries
  // the standard phrase, not the server's. NoDoneLineCloseDelimited differs from one_piece in its
  // progress event: both deltas come in one piece, but the answer is not complete after it, so
  // progress is still sent. An ordinary finish reason such as "eos" does not stop later text from
  // being delivered.
  return {
      {"OpenAiCompletes", ProviderKind::kOllama, personas::streaming(openai), ok_events},
      {"ContentLengthBody", ProviderKind::kLmStudio, personas::streaming(joined(openai), Framing::kContentLength),
       one_piece},
      {"CloseDelimitedBody", ProviderKind::kOpenAiCompatibleLocal, personas::streaming(joined(openai), Framing::kClose),
       one_piece},
      {"ChunkedWithTrailers", ProviderKind::kOllama, trailers, ok_events},
      {"AnthropicCompletes", ProviderKind::kAnthropic, personas::streaming(anthropic),
       {ev_waiting(), ev_progress("reasoning", 10), ev_delta("Hello"), ev_progress("writing", 10), ev_delta(" world"),
        ev_done(R"("end_turn")", "25", "7")}},
      {"NoDoneLine", ProviderKind::kOllama, without_last(openai),
       {ev_waiting(), ev_delta("Hello"), ev_progress("writing", 0), ev_delta(" world"),
        ev_error("incomplete_response", kClosedEarly)}},
      {"NoDoneLineCloseDelimited", ProviderKind::kOllama, personas::streaming(joined(no_done), Framing::kClose),
       {ev_waiting(), ev_delta("Hello"), ev_delta(" world"), ev_progress("writing", 0),
        ev_error("incomplete_response", kClosedEarly)}},
      {"OnlyBlankText", ProviderKind::kOllama,
       personas::streaming({openai_chunk(R"({"content":" \n "})"), "data: [DONE]\n\n"}),
       {ev_waiting(), ev_delta(" \n "), ev_progress("writing", 0),
        ev_error("incomplete_response", "The model returned no text.")}},
      {"AnthropicMaxTokensAfterText", ProviderKind::kAnthropic,
       personas::streaming({anthropic[0], anthropic[4],
                            anthropic_event(R"({"type":"message_delta","delta":{"stop_reason":"max_tokens"}})"),
                            anthropic.back()}),
       {ev_waiting(), ev_delta("Hello"), ev_progress("writing", 0),
        ev_error("output_limit", "The model reached its output limit.")}},
      {"OpenRouterLength", ProviderKind::kOpenRouter, personas::streaming({openai_chunk("{}", R"("length")")}),
       {ev_waiting(), ev_error("output_limit", "The model reached its output limit.")}},
      {"LengthLocal", ProviderKind::kOpenAiCompatibleLocal, personas::streaming({openai_chunk("{}", R"("length")")}),
       {ev_waiting(), ev_error("output_limit", "The model reached its output limit.")}},
      {"ToolCalls", ProviderKind::kOllama,
       personas::streaming({openai_chunk(R"({"content":"a"})"), openai_chunk("{}", R"("tool_calls")")}),
       {ev_waiting(), ev_delta("a"), ev_progress("writing", 0),
        ev_error("incomplete_response", "The model did not finish a text response.")}},
      {"AnthropicErrorEvent", ProviderKind::kAnthropic,
       personas::streaming({anthropic[0], "event: error\n" + sse_data(R"({"type":"error","error":{"type":"overloaded_error"}})")}),
       {ev_waiting(), ev_error("bad_response", "The provider reported a stream error.")}},
      {"DataThatIsNotJson", ProviderKind::kOllama, personas::streaming({"data: hello\n\n"}),
       {ev_waiting(), ev_error("bad_response", "The provider reported a stream error.")}},
      {"InvalidUtf8", ProviderKind::kOllama, personas::streaming({"data: \xC3\x28\n\n"}),
       {ev_waiting(), ev_error("bad_response", "Invalid stream encoding.")}},
      {"RateLimited", ProviderKind::kOllama, with_status("429 Too Many Requests"),
       {ev_error("rate_limited", "The provider is rate limiting this key.")}},
      {"OddReasonPhrase", ProviderKind::kOllama, with_status("500 Oops"),
       {ev_error("bad_response", "The provider replied with status 500 Internal Server Error.")}},
      {"UnregisteredStatus", ProviderKind::kOllama, with_status("599 Whatever"),
       {ev_error("bad_response", "The provider replied with status 599 <unknown status code>.")}},
      {"SuccessAt299", ProviderKind::kOllama, with_status("299 Fine"), ok_events},
      {"TextAfterAnOrdinaryFinish", ProviderKind::kOllama,
       personas::streaming({openai_chunk("{}", R"("eos")"), openai_chunk(R"({"content":"late"})"), "data: [DONE]\n\n"}),
       {ev_waiting(), ev_delta("late"), ev_progress("writing", 0), ev_done(R"("eos")", "null", "null")}},
      {"ResetMidStream", ProviderKind::kOllama, reset_after({openai[1]}),
       {ev_waiting(), ev_delta("Hello"), ev_progress("writing", 0), ev_error("unreachable", "Is Ollama running?")}},
  };
}

// GoogleTest builds a new fixture for each row, so no row sees another's server, runtime or keys.
class FailureTable : public ::testing::TestWithParam<FailureCase> {
 protected:
  // The Anthropic and OpenRouter rows need a stored key under the connection id "conn"; without
  // one they would end in no_connection before reaching the server.
  ScopedKeys keys_{{{"conn", "sk-test"}}};
  runtime::Runtime runtime_;
  FakeProvider fake_;
};

// Compares the whole event list, so an extra, missing or reordered event fails the row. The
// persona must be served before start(), as the request may arrive at once.
TEST_P(FailureTable, SendsExactlyTheseEvents) {
  auto c = GetParam();
  fake_.serve(c.persona);
  RecordingChannel channel;
  auto run = start(runtime_, c.name, {"conn", c.kind, fake_.base_url() + "/v1"}, channel.channel());
  auto outcome = wait(run);
  auto events = channel.events();
  EXPECT_EQ(events, c.events);
  ASSERT_FALSE(events.empty());
  // The command's outcome is the final event's.
  if (events.back().find(R"("type":"done")") != std::string::npos) {
    EXPECT_TRUE(outcome.has_value());
  } else {
    ASSERT_FALSE(outcome.has_value());
    // Rebuilding the event from the returned error and comparing the text ties code and message
    // together: the caller and the channel must be told the same thing. The code is optional,
    // hence the dereference.
    EXPECT_EQ(ev_error(*outcome.error().code, outcome.error().message), events.back());
  }
  // By the time the outcome is delivered the id must already be unregistered, or a later cancel
  // would find a generation that has ended.
  EXPECT_TRUE(active_requests().with([&](ActiveRequests& a) { return a.count(c.name) == 0; }).value());
}

// The third argument replaces the default numeric suffixes, so a failure reads as
// Cases/FailureTable.SendsExactlyTheseEvents/RateLimited.
INSTANTIATE_TEST_SUITE_P(Cases, FailureTable, ::testing::ValuesIn(failure_cases()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

class Generation : public ::testing::Test {
 protected:
  // Early cancels outlive a test because the set belongs to the process. A leftover id would
  // cancel a later generation of the same name and break the checks that the set is empty.
  void SetUp() override {
    (void)early_cancels().with([](EarlyCancels& e) { e.clear(); });
  }
  // A local kind needs no stored key, so tests using this connection run with the empty store.
  ConnectionRef local() const { return {"conn", ProviderKind::kOllama, fake_.base_url()}; }
  runtime::Runtime runtime_;
  FakeProvider fake_;
};

// The base address ends in a slash to show that joining it with the path gives
// /v1/chat/completions without a doubled slash.
TEST_F(Generation, PostsTheBodyToTheChatUrlWithoutAuthenticationForLocalKinds) {
  fake_.serve(personas::streaming(personas::openai_transcript()));
  RecordingChannel channel;
  auto run = start(runtime_, "post", {"conn", ProviderKind::kLmStudio, fake_.base_url() + "/v1/"}, channel.channel(),
                   quiet_limits(), ChatRequest{"qwen", {{"system", "Be brief"}, {"user", "Hi"}}, 0.5, 64});
  ASSERT_TRUE(wait(run).has_value());
  auto requests = fake_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/v1/chat/completions");
  // The comparison is on text, so key order matters: the keys are expected in alphabetical order
  // at both levels, content before role and max_tokens before messages.
  EXPECT_EQ(requests[0].body,
            R"({"max_tokens":64,"messages":[{"content":"Be brief","role":"system"},{"content":"Hi","role":"user"}],)"
            R"("model":"qwen","stream":true,"temperature":0.5})");
  for (const auto& [name, value] : requests[0].headers) {
    EXPECT_NE(name, "Authorization");
    if (name == "Content-Type") {
      EXPECT_EQ(value, "application/json");
    }
  }
}

// The Location points back at the same server, so following it would show up as a second recorded
// request.
TEST_F(Generation, ARedirectIsNotFollowed) {
  Persona redirect;
  redirect.status_line = "307 Temporary Redirect";
  redirect.headers = {{"Location", fake_.base_url() + "/elsewhere"}};
  redirect.framing = Framing::kContentLength;
  fake_.serve(redirect);
  RecordingChannel channel;
  auto run = start(runtime_, "redirect", local(), channel.channel());
  EXPECT_EQ(wait(run).error(), Error("bad_response", "The provider replied with status 307 Temporary Redirect."));
  EXPECT_EQ(fake_.requests().size(), 1u);
}

TEST_F(Generation, AnErrorStatusBodyIsNeverRead) {
  // The body would be invalid UTF-8 and never end; reading it would change the answer.
  Persona p = personas::streaming({"data: \xFF\n\n"});
  p.status_line = "404 Not Found";
  // The server keeps the connection open by itself, so a recorded hang-up can only come from the
  // client.
  p.ending = Ending::kHang;
  fake_.serve(p);
  RecordingChannel channel;
  auto run = start(runtime_, "status", local(), channel.channel());
  EXPECT_EQ(wait(run).error(), Error("model_missing", "The endpoint or model was not found."));
  // The outcome can arrive before the server notices the closed connection, so this waits for the
  // record instead of reading it once.
  EXPECT_TRUE(fake_.wait_for([](const auto& r) { return r.size() == 1 && r[0].hung_up; }, std::chrono::seconds(10)));
}

// The inner block starts a server to obtain a real port and destroys it again, which leaves an
// address where nothing listens. LM Studio is used so that the hint differs from the Ollama one
// seen in other tests.
TEST_F(Generation, ARefusedConnectionReportsTheKindsHint) {
  std::string closed_base;
  {
    FakeProvider gone;
    closed_base = gone.base_url();
  }
  RecordingChannel channel;
  auto run = start(runtime_, "refused", {"c", ProviderKind::kLmStudio, closed_base}, channel.channel());
  EXPECT_EQ(wait(run).error(), Error("unreachable", "Is the LM Studio server started?"));
  EXPECT_EQ(channel.events(), Events{ev_error("unreachable", "Is the LM Studio server started?")});
}

TEST_F(Generation, AnAddressThatIsNotHttpIsUnreachable) {
  // In turn: empty, only blanks and slashes, and two schemes other than HTTP. Each run is waited
  // for before the next reuses the id.
  for (const auto* base : {"", "  //", "ftp://127.0.0.1:1", "file:///etc"}) {
    SCOPED_TRACE(base);
    RecordingChannel channel;
    auto run = start(runtime_, "bad-url", {"c", ProviderKind::kOllama, base}, channel.channel());
    EXPECT_EQ(wait(run).error(), Error("unreachable", "Is Ollama running?"));
  }
}

// This fixture stores no keys, so the lookup for "c" finds nothing. The single error event and the
// empty request list show that the check comes before any connection.
TEST_F(Generation, CloudKindsWithoutAStoredKeySendNothing) {
  fake_.serve(personas::streaming(personas::openai_transcript()));
  RecordingChannel channel;
  auto run = start(runtime_, "cloud", {"c", ProviderKind::kAnthropic, fake_.base_url()}, channel.channel());
  EXPECT_EQ(wait(run).error(), Error("no_connection", "This connection has no API key stored on this device."));
  EXPECT_EQ(channel.events(), Events{ev_error("no_connection", "This connection has no API key stored on this device.")});
  EXPECT_TRUE(fake_.requests().empty());
}

// Keeps just the headers that identify the caller, in the order they arrived and with repeats, so
// comparing the result also catches a wrong order, a duplicate or a header belonging to another
// kind.
std::vector<std::pair<std::string, std::string>> auth_headers(const RecordedRequest& r) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& h : r.headers)
    if (h.first == "Authorization" || h.first == "x-api-key" || h.first == "anthropic-version" ||
        h.first == "HTTP-Referer" || h.first == "X-Title")
      out.push_back(h);
  return out;
}

TEST_F(Generation, CloudKindsCarryTheirHeadersInOrder) {
  // The ids are the connection ids used below, so each kind must pick up its own key and not a
  // neighbour's.
  ScopedKeys keys{{{"a", "sk-ant"}, {"o", "sk-or"}, {"c", "sk-c"}}};
  fake_.route([](const RecordedRequest& r) {
    return personas::streaming(r.target.ends_with("/messages") ? personas::anthropic_transcript()
                                                               : personas::openai_transcript());
  });
  // Each generation is waited for before the next starts; that is what lets requests[0], [1] and
  // [2] be matched to the kinds by position.
  for (auto [id, kind] : {std::pair{"a", ProviderKind::kAnthropic}, std::pair{"o", ProviderKind::kOpenRouter},
                          std::pair{"c", ProviderKind::kOpenAiCompatibleCloud}}) {
    RecordingChannel channel;
    auto run = start(runtime_, std::string("auth-") + id, {id, kind, fake_.base_url()}, channel.channel());
    ASSERT_TRUE(wait(run).has_value()) << id;
  }
  auto requests = fake_.requests();
  ASSERT_EQ(requests.size(), 3u);
  using H = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(auth_headers(requests[0]), (H{{"x-api-key", "sk-ant"}, {"anthropic-version", "2023-06-01"}}));
  EXPECT_EQ(auth_headers(requests[1]), (H{{"Authorization", "Bearer sk-or"},
                                          {"HTTP-Referer", app_config::kWebAddress},
                                          {"X-Title", "VantreQuill:Tessmarch"}}));
  EXPECT_EQ(auth_headers(requests[2]), (H{{"Authorization", "Bearer sk-c"}}));
}

TEST_F(Generation, AKeyWithALineBreakIsNeverSent) {
  // A carriage return and line feed would end the header and turn the rest of the key into a
  // header of its own. A tab is legal inside a header value, so the second key must still work.
  ScopedKeys keys{{{"c", "sk-pasted\r\nX-Evil: 1"}, {"t", "sk\twith-tab"}}};
  fake_.serve(personas::streaming(personas::openai_transcript()));
  RecordingChannel channel;
  auto run = start(runtime_, "ctl", {"c", ProviderKind::kOpenRouter, fake_.base_url()}, channel.channel());
  EXPECT_EQ(wait(run).error(), Error("unreachable", "The service could not be reached."));
  // Has to be checked before the tab run, which sends a request to the same server.
  EXPECT_TRUE(fake_.requests().empty());
  RecordingChannel tab_channel;
  auto tab = start(runtime_, "tab", {"t", ProviderKind::kOpenAiCompatibleCloud, fake_.base_url()}, tab_channel.channel());
  EXPECT_TRUE(wait(tab).has_value());
}

TEST_F(Generation, TheHeadJustInsideItsLimitIsAnswered) {
  auto p = personas::streaming(personas::openai_transcript());
  // 200 ms against a limit of 5 s leaves room for a slow machine while still making the client
  // wait for the head.
  p.before_head = std::chrono::milliseconds(200);
  fake_.serve(p);
  auto limits = quiet_limits();
  limits.head = std::chrono::seconds(5);
  RecordingChannel channel;
  auto run = start(runtime_, "head-in", local(), channel.channel(), limits);
  EXPECT_TRUE(wait(run).has_value());
}

TEST_F(Generation, AHeadPastItsLimitEndsTheGeneration) {
  auto p = personas::streaming(personas::openai_transcript());
  // Far longer than the 150 ms limit, so the limit is what ends the run. No head ever arrives,
  // hence no waiting event in the list.
  p.before_head = std::chrono::seconds(20);
  fake_.serve(p);
  auto limits = quiet_limits();
  limits.head = std::chrono::milliseconds(150);
  RecordingChannel channel;
  auto run = start(runtime_, "head-out", local(), channel.channel(), limits);
  EXPECT_EQ(wait(run).error(), Error("unreachable", "The model did not start answering. Is Ollama running?"));
  EXPECT_EQ(channel.events(), Events{ev_error("unreachable", "The model did not start answering. Is Ollama running?")});
  EXPECT_TRUE(fake_.wait_for([](const auto& r) { return r.size() == 1 && r[0].hung_up; }, std::chrono::seconds(10)));
}

TEST_F(Generation, AnIdleGapEndsTheGeneration) {
  auto p = personas::streaming(personas::openai_transcript());
  p.hold_before = 2;  // after "Hello", never released
  fake_.serve(p);
  auto limits = quiet_limits();
  // The provider stays connected but silent after its second piece, so only the gap between pieces
  // can end this run; the text already sent stays in the list.
  limits.idle = std::chrono::milliseconds(200);
  RecordingChannel channel;
  auto run = start(runtime_, "idle", local(), channel.channel(), limits);
  EXPECT_EQ(wait(run).error(), Error("unreachable", "The model stopped sending data."));
  EXPECT_EQ(channel.events(), (Events{ev_waiting(), ev_delta("Hello"), ev_progress("writing", 0),
                                      ev_error("unreachable", "The model stopped sending data.")}));
}

// 401 pieces 20 ms apart need about 8 s. No gap comes near the 5 s idle limit, so the 400 ms total
// must end it. The message names 30 minutes whatever limit the test sets, since its wording is
// fixed.
TEST_F(Generation, ChunksKeepTheIdleLimitAtBayButNotTheTotal) {
  std::vector<std::string> ticks{personas::openai_text("a")};
  for (int i = 0; i < 400; ++i) ticks.push_back(personas::openai_text("."));
  auto p = personas::streaming(ticks);
  p.between_pieces = std::chrono::milliseconds(20);
  fake_.serve(p);
  auto limits = quiet_limits();
  limits.idle = std::chrono::seconds(5);
  limits.total = std::chrono::milliseconds(400);
  RecordingChannel channel;
  auto run = start(runtime_, "total", local(), channel.channel(), limits);
  EXPECT_EQ(wait(run).error(), Error("unreachable", "The answer took longer than the 30-minute limit."));
  EXPECT_TRUE(fake_.wait_for([](const auto& r) { return r.size() == 1 && r[0].hung_up; }, std::chrono::seconds(10)));
}

// The first chunk changes the phase and reports 2 characters. The next four fall inside the 30 s
// interval and stay silent, yet they are counted: the change to writing reports 5 x 2 = 10.
TEST_F(Generation, ReasoningProgressIsThrottledButAPhaseChangeIsNot) {
  std::vector<std::string> events;
  for (int i = 0; i < 5; ++i) events.push_back(openai_chunk(R"({"reasoning":"ab"})"));
  events.push_back(openai_chunk(R"({"content":"Yes"})"));
  events.push_back("data: [DONE]\n\n");
  fake_.serve(personas::streaming(events));
  auto limits = quiet_limits();
  limits.progress_interval = std::chrono::seconds(30);
  RecordingChannel channel;
  auto run = start(runtime_, "throttle", local(), channel.channel(), limits);
  ASSERT_TRUE(wait(run).has_value());
  EXPECT_EQ(channel.events(), (Events{ev_waiting(), ev_progress("reasoning", 2), ev_delta("Yes"),
                                      ev_progress("writing", 10), ev_done("null", "null", "null")}));
}

// With 300 ms between pieces and a 20 ms interval, the second chunk is due for a report although
// the phase is the same, so the count appears as 2 and then 4.
TEST_F(Generation, ReasoningProgressRepeatsOnceTheIntervalPassed) {
  std::vector<std::string> events{openai_chunk(R"({"reasoning":"ab"})"), openai_chunk(R"({"reasoning":"cd"})"),
                                  openai_chunk(R"({"content":"Y"})"), "data: [DONE]\n\n"};
  auto p = personas::streaming(events);
  // Far apart against the interval, so that a stalled reader cannot merge them.
  p.between_pieces = std::chrono::milliseconds(300);
  fake_.serve(p);
  auto limits = quiet_limits();
  limits.progress_interval = std::chrono::milliseconds(20);
  RecordingChannel channel;
  auto run = start(runtime_, "repeat", local(), channel.channel(), limits);
  ASSERT_TRUE(wait(run).has_value());
  EXPECT_EQ(channel.events(), (Events{ev_waiting(), ev_progress("reasoning", 2), ev_progress("reasoning", 4),
                                      ev_delta("Y"), ev_progress("writing", 4), ev_done("null", "null", "null")}));
}

// The fourth send, the delta " world", is the one refused. The outcome is still an error, but no
// error event is recorded, because the channel takes nothing more.
TEST_F(Generation, ARefusingChannelEndsItAndDropsTheConnection) {
  auto p = personas::streaming({personas::openai_text("Hello"), personas::openai_text(" world")});
  p.ending = Ending::kHang;
  fake_.serve(p);
  RecordingChannel channel(3);  // waiting, Hello, writing; then the window is gone
  auto run = start(runtime_, "closed", local(), channel.channel());
  EXPECT_EQ(wait(run).error(), Error("cancelled", "The request window closed."));
  EXPECT_EQ(channel.events(), (Events{ev_waiting(), ev_delta("Hello"), ev_progress("writing", 0)}));
  EXPECT_TRUE(fake_.wait_for([](const auto& r) { return r.size() == 1 && r[0].hung_up; }, std::chrono::seconds(10)));
}

TEST_F(Generation, ARefusedFirstProgressEndsIt) {
  fake_.serve(personas::streaming(personas::openai_transcript()));
  // A limit of zero is not the same as no limit: the channel refuses from the first event, here
  // the waiting progress.
  RecordingChannel channel(0);
  auto run = start(runtime_, "closed-early", local(), channel.channel());
  EXPECT_EQ(wait(run).error(), Error("cancelled", "The request window closed."));
}

TEST_F(Generation, ACancelMidStreamStopsAtOnce) {
  auto p = personas::streaming({personas::openai_text("Hello"), personas::openai_text(" world")});
  p.ending = Ending::kHang;
  fake_.serve(p);
  RecordingChannel channel;
  auto run = start(runtime_, "mid", local(), channel.channel());
  // Two events mean waiting and "Hello" have arrived, so the cancel is certain to hit a running
  // stream.
  ASSERT_TRUE(channel.wait_for_count(2));
  // Taken before the cancel is sent, so that a hang-up caused by it cannot carry an earlier time.
  const auto cancelled_at = std::chrono::steady_clock::now();
  cancel_request("mid");
  EXPECT_EQ(wait(run).error(), Error("cancelled", "Generation was cancelled."));
  auto events = channel.events();
  // Only the first and last events are fixed: the writing progress may or may not get out before
  // the cancel takes hold.
  EXPECT_EQ(events.front(), ev_waiting());
  EXPECT_EQ(events.back(), ev_error("cancelled", "Generation was cancelled."));
  ASSERT_TRUE(fake_.wait_for([](const auto& r) { return r.size() == 1 && r[0].hung_up; }, std::chrono::seconds(10)));
  // The server was left waiting with its stream open: only the cancel can have ended it.
  EXPECT_GE(*fake_.requests()[0].hung_up_at, cancelled_at);
  // The cancel found a registered generation, so it must not also be kept as an early one.
  EXPECT_TRUE(early_cancels().with([](EarlyCancels& e) { return e.empty(); }).value());
}

TEST_F(Generation, ACancelBeforeRegistrationSendsNoRequest) {
  fake_.serve(personas::streaming(personas::openai_transcript()));
  // Nothing is registered under this id yet, so the cancel is remembered. The generation must find
  // it when it starts, end without a request, and remove it, as the last check confirms.
  cancel_request("early");
  RecordingChannel channel;
  auto run = start(runtime_, "early", local(), channel.channel());
  EXPECT_EQ(wait(run).error(), Error("cancelled", "Generation was cancelled."));
  EXPECT_EQ(channel.events(), Events{ev_error("cancelled", "Generation was cancelled.")});
  EXPECT_TRUE(fake_.requests().empty());
  EXPECT_TRUE(early_cancels().with([](EarlyCancels& e) { return e.empty(); }).value());
}

TEST_F(Generation, EarlyCancelsAreEmptiedWhenTheyReachTheirLimit) {
  // The ids are all different, so each cancel adds one entry and the set stands exactly at its
  // limit, still complete. One more cancel empties it first and then stores its own id, leaving
  // just "newest".
  for (std::size_t i = 0; i < kEarlyCancelLimit; ++i) cancel_request("id-" + std::to_string(i));
  EXPECT_EQ(early_cancels().with([](EarlyCancels& e) { return e.size(); }).value(), kEarlyCancelLimit);
  cancel_request("newest");
  EXPECT_EQ(early_cancels().with([](EarlyCancels& e) { return e; }).value(), EarlyCancels{"newest"});
  (void)early_cancels().with([](EarlyCancels& e) { e.clear(); });
}

// The first generation's end must not remove the registration of the second, which took over the
// same id.
TEST_F(Generation, ASecondGenerationUnderTheSameIdStaysCancellable) {
  // The first answers once released; the second hangs until cancelled.
  auto first = personas::streaming(personas::openai_transcript());
  // Holds the answer before its first piece, so the first generation is still running when the
  // second registers.
  first.hold_before = 0;
  auto second = personas::streaming({personas::openai_text("Hello")});
  second.ending = Ending::kHang;
  // Told apart by the model name, as the id is the same for both. The lambda refers to the two
  // personas, so they must live until the last request is answered.
  fake_.route([&](const RecordedRequest& r) { return r.body.find(R"("model":"first")") != std::string::npos ? first : second; });

  RecordingChannel one, two;
  auto a = start(runtime_, "same", local(), one.channel(), quiet_limits(), ChatRequest{"first", {}, {}, {}});
  // Makes sure the first is registered and at the server before the second starts; otherwise the
  // order of registration would be open.
  ASSERT_TRUE(fake_.wait_for([](const auto& r) { return r.size() == 1; }, std::chrono::seconds(10)));
  auto b = start(runtime_, "same", local(), two.channel(), quiet_limits(), ChatRequest{"second", {}, {}, {}});
  ASSERT_TRUE(two.wait_for_count(2));
  fake_.release();
  EXPECT_TRUE(wait(a).has_value());
  // If the first's end had cleared the entry, this cancel would be stored as an early one, and the
  // second, whose server never finishes, would run into the wait timeout.
  cancel_request("same");
  EXPECT_EQ(wait(b).error(), Error("cancelled", "Generation was cancelled."));
  EXPECT_TRUE(active_requests().with([](ActiveRequests& r) { return r.count("same") == 0; }).value());
  EXPECT_TRUE(early_cancels().with([](EarlyCancels& e) { return e.empty(); }).value());
}

// Moving from waiting to reasoning forces a send despite the interval. As it is refused, phase and
// time must stay as they were, so the throttle records only progress that was accepted.
TEST_F(Generation, EmitProgressFailsOnARefusedSendAndKeepsTheThrottle) {
  RecordingChannel refusing(0);
  ProgressThrottle throttle;
  const auto before = throttle.last_time;
  auto r = emit_progress(throttle, "reasoning", 5, refusing.channel(), std::chrono::milliseconds(250));
  EXPECT_EQ(r.error(), Error("cancelled", "The request window closed."));
  EXPECT_EQ(throttle.last_phase, "waiting");
  EXPECT_EQ(throttle.last_time, before);
}

}  // namespace
}  // namespace tessmarch::ai

namespace tessmarch::ai {
namespace {

// A registry whose lock was poisoned stays so for the process, hence its own process.
TEST(GenerationDeathTest, AnUnusableRegistryAnswersAtOnceWithoutAnEvent) {
  // The threadsafe style starts the test program afresh for the child process instead of only
  // forking, which matters because the body starts a runtime and earlier tests may have used
  // threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exception leaves the callback while the registry is locked, which makes the registry
  // unusable from then on. The child reports through its exit code, 0 when the outcome, the silent
  // channel and the harmless cancel are all as expected; std::_Exit ends it without running
  // destructors.
  EXPECT_EXIT(
      {
        try {
          (void)active_requests().with([](ActiveRequests&) -> int { throw std::runtime_error("broken"); });
        } catch (const std::runtime_error&) {
        }
        runtime::Runtime rt;
        RecordingChannel channel;
        auto run = start(rt, "unusable", {"c", ProviderKind::kOllama, "http://127.0.0.1:9"}, channel.channel());
        auto outcome = wait(run);
        cancel_request("unusable");  // must neither crash nor block
        const bool as_expected = !outcome && outcome.error() == Error("bad_response", "Request registry unavailable.") &&
                                 channel.events().empty();
        std::_Exit(as_expected ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tessmarch::ai

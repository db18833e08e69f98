/*
 * Follows a provider's stream from raw bytes to typed items in two steps. SseEventBuffer gathers
 * chunks into whole events and returns one "data: " line for each, and decode_event turns such a
 * line into items according to the provider kind. The buffer holds unfinished input between calls,
 * so the chunks of one stream must go to the same buffer in order. A bad chunk fails the push
 * itself, while a bad payload comes back as an Error item.
 */
#include "ai/sse.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessmarch::ai {
namespace {

using namespace sse_item;
using Items = std::vector<SseItem>;
using Lines = std::vector<std::string>;

// Feeds the chunks in order and gathers the finished events of all of them. A failed push marks
// the test as failed and returns what was gathered so far, so tests that expect a failure call
// push_chunk themselves.
Lines push_all(SseEventBuffer& buffer, const std::vector<std::string>& chunks) {
  Lines out;
  for (const auto& c : chunks) {
    auto lines = buffer.push_chunk(c);
    EXPECT_TRUE(lines.has_value()) << c;
    if (!lines) return out;
    out.insert(out.end(), lines->begin(), lines->end());
  }
  return out;
}

// Half a character at the end of a chunk is no encoding error. Its first byte has to wait for the
// next chunk, and the event comes out once, whole.
TEST(SseEventBuffer, JoinsAnEventSplitInsideJsonAndInsideACharacter) {
  SseEventBuffer buffer;
  const std::string event = "data: {\"t\":\"\xC3\xA9\"}\n\n";
  // Cut after the first byte of the two-byte "é", then before the closing blank line.
  auto cut = event.find('\xC3') + 1;
  EXPECT_EQ(push_all(buffer, {event.substr(0, cut), event.substr(cut, 5), event.substr(cut + 5)}),
            Lines{"data: {\"t\":\"\xC3\xA9\"}"});
}

TEST(SseEventBuffer, TakesOneLeadingBlankOffADataValue) {
  SseEventBuffer buffer;
  // One blank after the colon belongs to the syntax and any further one to the value. The buffer
  // writes its own "data: " prefix, so "data:v" and "data: v" come out alike, while two blanks
  // leave one in the value.
  EXPECT_EQ(push_all(buffer, {"data:v\n\ndata: v\n\ndata:  v\n\n"}), (Lines{"data: v", "data: v", "data:  v"}));
  // The value v is not JSON, so both lines decode to the same error, with or without the extra
  // blank.
  for (const auto& line : Lines{"data: v", "data:  v"}) EXPECT_EQ(sse::decode_event(ProviderKind::kOllama, line), Items{sse_item::Error{"bad_response"}});
}

TEST(SseEventBuffer, JoinsDataLinesWithALineFeedAndIgnoresOtherLines) {
  SseEventBuffer buffer;
  // The second data line ends in two carriage returns before its line feed, and both are dropped,
  // so its value is plain b.
  EXPECT_EQ(push_all(buffer, {"event: x\r\nid: 1\r\n: comment\r\nretry: 5\r\ndata: a\r\ndata: b\r\r\n\r\n"}),
            Lines{"data: a\nb"});
}

TEST(SseEventBuffer, BlankLinesWithoutDataMakeNoEvent) {
  SseEventBuffer buffer;
  // The last chunk leaves an event open that has a data line but no closing blank line. The next
  // push supplies it, so both must use the same buffer.
  EXPECT_EQ(push_all(buffer, {"\n\n: ping\n\n", "data:\n"}), Lines{});
  // A data line with an empty value still counts.
  EXPECT_EQ(push_all(buffer, {"\n"}), Lines{"data: "});
}

TEST(SseEventBuffer, CarriageReturnAloneIsNoLineEndAndPendingIsBounded) {
  SseEventBuffer buffer;
  const std::string cr_only = "data: a\r\rdata: b\r\r";
  EXPECT_EQ(push_all(buffer, {cr_only}), Lines{});
  // The 18 bytes of cr_only hold no line feed and stay pending. The filler leaves room for exactly
  // 16 more, which the next push uses up. The limit itself is still allowed, so the single byte
  // after that is the first to fail.
  std::string filler(SseEventBuffer::kMaxPendingBytes - cr_only.size() - 16, 'x');
  EXPECT_TRUE(buffer.push_chunk(filler).has_value());
  EXPECT_TRUE(buffer.push_chunk(std::string(16, '\r')).has_value());
  auto failed = buffer.push_chunk("\r");
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().message, "Invalid stream encoding.");
}

TEST(SseEventBuffer, AChunkBeyondThePendingLimitFailsEvenWithCompleteLines) {
  SseEventBuffer buffer;
  std::string chunk;
  while (chunk.size() <= SseEventBuffer::kMaxPendingBytes) chunk += "data: 1\n\n";
  // The size is checked before complete lines are taken out. Otherwise this chunk would pass,
  // since all its events are finished and nothing would stay pending.
  EXPECT_FALSE(buffer.push_chunk(chunk).has_value());
}

TEST(SseEventBuffer, EventDataIsBoundedAtExactlyTheLimit) {
  // Spreading the data over two lines shows that the limit applies to the event as a whole and not
  // to each line.
  const std::string half(SseEventBuffer::kMaxEventBytes / 2, 'a');
  SseEventBuffer at_limit;
  auto ok = at_limit.push_chunk("data: " + half + "\n");
  ASSERT_TRUE(ok.has_value());
  ok = at_limit.push_chunk("data: " + half + "\n\n");
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(ok->size(), 1u);

  SseEventBuffer over;
  ASSERT_TRUE(over.push_chunk("data: " + half + "\n").has_value());
  // The one extra byte is refused as soon as its line ends, without waiting for the blank line
  // that would close the event.
  EXPECT_FALSE(over.push_chunk("data: " + half + "a\n").has_value());
}

TEST(SseEventBuffer, InvalidUtf8FailsTheWholeChunk) {
  SseEventBuffer buffer;
  // The first event is complete and valid, yet it is lost with the rest: the result is either all
  // lines of a chunk or an error.
  auto r = buffer.push_chunk("data: good\n\ndata: \xFF\n\n");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message, "Invalid stream encoding.");
}

struct DecodeCase {
  const char* name;
  ProviderKind kind;
  // Has the form the buffer returns: one line for the whole event, without the closing blank line.
  const char* line;
  Items items;
};

constexpr auto kOpenAi = ProviderKind::kOpenAiCompatibleCloud;
constexpr auto kAnthropic = ProviderKind::kAnthropic;
// Must stay above kDecodeCases. Both are set up at run time in order of definition, and the table
// copies this list.
const Items kBad{sse_item::Error{"bad_response"}};

// Items come in a fixed order: reasoning, text, finish, usage. Nothing fills in when the last
// three are absent, even beside a Reasoning item. Reasoning carries a length in code points, not
// the text: the six bytes of "é" and an emoji count as 2. Token counts that are negative or
// fractional are left empty instead of failing the event. Empty text is dropped for OpenAI-style
// kinds but kept as Text for Anthropic. An unknown Anthropic type, or none, is ignored, so newer
// event types do not break a stream.
const DecodeCase kDecodeCases[] = {
    {"NoDataPrefix", kOpenAi, "event: x", {Nothing{}}},
    {"Done", kOpenAi, "data: [DONE]", {Stop{}}},
    {"DoneWithBlanks", kOpenAi, "data:   [DONE]  ", {Stop{}}},
    {"LowerCaseDoneIsNotJson", kOpenAi, "data: [done]", kBad},
    {"BareWord", kOpenAi, "data: hello", kBad},
    {"EmptyPayload", kOpenAi, "data: ", kBad},
    {"ErrorMember", kOpenAi, R"(data: {"error":{}})", kBad},
    {"NullErrorIsNoError", kOpenAi, R"(data: {"error":null})", {Nothing{}}},
    {"TypeError", kAnthropic, R"(data: {"type":"error","error":{"message":"overloaded"}})", kBad},
    {"Text", kOpenAi, R"(data: {"choices":[{"delta":{"content":"Hi"}}]})", {Text{"Hi"}}},
    {"EmptyContentNullReason", kOpenAi, R"(data: {"choices":[{"delta":{"content":""},"finish_reason":null}]})",
     {Nothing{}}},
    {"FinishAndUsage", kOpenAi,
     R"(data: {"choices":[{"delta":{"content":""},"finish_reason":"stop"}],"usage":{"prompt_tokens":1,"completion_tokens":2}})",
     {Finish{"stop"}, Usage{1, 2}}},
    {"UsageOnly", kOpenAi, R"(data: {"choices":[],"usage":{"prompt_tokens":12,"completion_tokens":3}})",
     {Usage{12, 3}}},
    {"NullUsage", kOpenAi, R"(data: {"choices":[],"usage":null})", {Usage{}}},
    {"OddTokenCounts", kOpenAi, R"(data: {"usage":{"prompt_tokens":-1,"completion_tokens":2.5}})", {Usage{}}},
    {"AllFour", kOpenAi,
     R"(data: {"choices":[{"delta":{"content":"a","reasoning":"xyz"},"finish_reason":"stop"}],"usage":{"input_tokens":5,"completion_tokens":6}})",
     {Reasoning{3}, Text{"a"}, Finish{"stop"}, Usage{5, 6}}},
    {"EmptyReasoningContentFallsToReasoning", kOpenAi,
     R"(data: {"choices":[{"delta":{"reasoning_content":"","reasoning":"abc"}}]})", {Reasoning{3}, Nothing{}}},
    {"ReasoningCountsCodePoints", kOpenAi,
     "data: {\"choices\":[{\"delta\":{\"reasoning_content\":\"\xC3\xA9\xF0\x9F\x98\x80\"}}]}", {Reasoning{2}, Nothing{}}},
    {"ReasoningDetailsSummary", kOpenAi,
     R"(data: {"choices":[{"delta":{"reasoning_details":[{"summary":"ab"}]}}]})", {Reasoning{2}, Nothing{}}},
    {"ReasoningDetailsWithoutTextCountZero", kOpenAi,
     R"(data: {"choices":[{"delta":{"reasoning_details":[{"type":"x"}]}}]})", {Reasoning{0}, Nothing{}}},
    {"AnthropicThinking", kAnthropic,
     R"(data: {"type":"content_block_delta","delta":{"type":"thinking_delta","thinking":"hmm"}})",
     {Reasoning{3}, Nothing{}}},
    {"AnthropicEmptyText", kAnthropic, R"(data: {"type":"content_block_delta","delta":{"type":"text_delta","text":""}})",
     {Text{""}}},
    {"AnthropicStart", kAnthropic,
     R"(data: {"type":"message_start","message":{"usage":{"input_tokens":25,"output_tokens":1}}})", {Usage{25, 1}}},
    {"AnthropicDelta", kAnthropic,
     R"(data: {"type":"message_delta","delta":{"stop_reason":"end_turn"},"usage":{"output_tokens":7}})",
     {Finish{"end_turn"}, Usage{std::nullopt, 7}}},
    {"AnthropicStop", kAnthropic, R"(data: {"type":"message_stop"})", {Stop{}}},
    {"AnthropicPing", kAnthropic, R"(data: {"type":"ping"})", {Nothing{}}},
    {"AnthropicUnknownType", kAnthropic, R"(data: {"type":"content_block_start","content_block":{}})", {Nothing{}}},
    {"OpenAiChunkReadAsAnthropic", kAnthropic, R"(data: {"choices":[{"delta":{"content":"Hi"}}]})", {Nothing{}}},
};

class DecodeEvent : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeEvent, GivesTheItems) {
  const auto& c = GetParam();
  // The whole list is compared, so an extra item or a changed order fails as well.
  EXPECT_EQ(sse::decode_event(c.kind, c.line), c.items);
}
INSTANTIATE_TEST_SUITE_P(Cases, DecodeEvent, testing::ValuesIn(kDecodeCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tessmarch::ai

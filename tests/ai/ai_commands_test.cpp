/*
 * Drives ai_generate and ai_cancel through a test shell against a fake provider, and checks both
 * the command's reply and what reached the window's channel. A test first scripts the provider. It
 * then either calls and takes the finished reply, or sends the command and pumps the main loop so
 * that it can step in while the stream is open. The argument builder and the channel reader share
 * one contract: window "main", channel 7.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ai/limits.hpp"
#include "ai/registry.hpp"
#include "generation_harness.hpp"
#include "support/fake_provider.hpp"
#include "support/personas.hpp"
#include "support/test_app.hpp"

namespace tessmarch::app {
namespace {

using namespace ai::testing;
using namespace testing_support;
using nlohmann::json;

class AiCommands : public ::testing::Test {
 protected:
  void SetUp() override { app_.handle().state<ai::LimitsState>().set(quiet_limits()); }

  // In the default request the extra brace level around the message matters: nlohmann reads a list
  // of string-keyed pairs as an object, so the outer level makes "messages" an array holding one
  // object.
  json args(std::string id, json request = {{"model", "m"}, {"messages", {{{"role", "user"}, {"content", "Hi"}}}}},
            std::string kind = "ollama") {
    return {{"requestId", std::move(id)},
            {"connection", {{"id", "c1"}, {"kind", std::move(kind)}, {"baseUrl", fake_.base_url()}}},
            {"request", std::move(request)},
            {"onEvent", {{"channel", 7}}}};
  }
  std::vector<std::string> channel_dumps() {
    std::vector<std::string> out;
    for (const auto& m : app_.shell().sent_channel_messages()) {
      // A message for another window or channel fails the test here, even where the caller
      // compares only the texts.
      EXPECT_EQ(m.label, "main");
      EXPECT_EQ(m.channel_id, 7u);
      out.push_back(m.message.dump());
    }
    return out;
  }
  // Waits, pumping the main loop, until the window's channel holds `n` messages.
  bool pump_until_messages(std::size_t n) {
    return app_.shell().pump_until([&] { return app_.shell().sent_channel_messages().size() >= n; },
                                   std::chrono::seconds(20));
  }
  shell::InvokeReply wait_reply(runtime::OneShot<shell::InvokeReply>::Receiver& rx) {
    std::optional<shell::InvokeReply> reply;
    EXPECT_TRUE(app_.shell().pump_until(
        [&] {
          // A deadline of now turns the wait into a poll, so the main loop keeps running between
          // attempts; a blocking wait here would stall the loop being pumped.
          reply = rx.wait_until(std::chrono::steady_clock::now());
          return reply.has_value();
        },
        std::chrono::seconds(20)));
    // On a timeout the failure is already recorded above, and the default reply spares the caller
    // an empty optional.
    return reply.value_or(shell::InvokeReply{});
  }

  FakeProvider fake_;
  TestApp app_;
};

TEST_F(AiCommands, GenerateStreamsToTheCallersChannelAndResolvesNull) {
  fake_.serve(personas::streaming(personas::openai_transcript()));
  auto reply = app_.call("ai_generate", args("r1"));
  ASSERT_TRUE(reply.ok) << error_text(reply);
  // The generated text travels over the channel only; success itself carries null.
  EXPECT_EQ(reply.value, json(nullptr));
  EXPECT_EQ(channel_dumps(), (std::vector<std::string>{ev_waiting(), ev_delta("Hello"), ev_progress("writing", 0),
                                                       ev_delta(" world"), ev_done(R"("stop")", "12", "3")}));
}

TEST_F(AiCommands, AFailedGenerationRejectsWithTheErrorRecord) {
  auto p = personas::streaming({});
  p.status_line = "429 Too Many Requests";
  fake_.serve(p);
  auto reply = app_.call("ai_generate", args("r2"));
  ASSERT_FALSE(reply.ok);
  EXPECT_EQ(reply.value.dump(), R"({"code":"rate_limited","message":"The provider is rate limiting this key."})");
  // The failure is told twice, as the rejected reply and as the sole channel message. No waiting
  // event comes before it.
  EXPECT_EQ(channel_dumps(), std::vector<std::string>{ev_error("rate_limited", "The provider is rate limiting this key.")});
}

TEST_F(AiCommands, ArgumentsThatDoNotFitAreRefusedBeforeAnythingIsSent) {
  const json bad_requests[] = {
      {{"model", "m"}, {"messages", json::array()}, {"maxTokens", 4294967296}},
      {{"model", "m"}, {"messages", json::array()}, {"maxTokens", -1}},
      {{"model", "m"}, {"messages", {{{"role", "user"}}}}},
  };
  for (const auto& request : bad_requests) {
    SCOPED_TRACE(request.dump());
    auto reply = app_.call("ai_generate", args("bad", request));
    ASSERT_FALSE(reply.ok);
    EXPECT_TRUE(error_text(reply).starts_with("invalid args `request` for command `ai_generate`: ")) << error_text(reply);
  }
  // Kind names are case-sensitive: "Ollama" is refused where "ollama" is accepted, and the message
  // names `connection`, not `request`.
  auto kind = app_.call("ai_generate", args("bad", {{"model", "m"}, {"messages", json::array()}}, "Ollama"));
  EXPECT_TRUE(error_text(kind).starts_with("invalid args `connection` for command `ai_generate`: "));
  auto no_channel = args("bad");
  // An absent key gets its own wording, unlike a key whose value does not fit.
  no_channel.erase("onEvent");
  EXPECT_EQ(error_text(app_.call("ai_generate", no_channel)), "command ai_generate missing required key onEvent");
  EXPECT_TRUE(fake_.requests().empty());
  EXPECT_TRUE(app_.shell().sent_channel_messages().empty());
}

TEST_F(AiCommands, CancelMidStreamRejectsAsCancelledAndDropsTheConnection) {
  auto p = personas::streaming({personas::openai_text("Hello")});
  p.ending = Ending::kHang;
  fake_.serve(p);
  auto rx = app_.shell().send("ai_generate", args("r3"));
  // The first two messages are the waiting event and the "Hello" delta, so the generation is known
  // to be streaming before it is cancelled.
  ASSERT_TRUE(pump_until_messages(2));
  auto cancel = app_.call("ai_cancel", {{"requestId", "r3"}});
  ASSERT_TRUE(cancel.ok);
  EXPECT_EQ(cancel.value, json(nullptr));
  auto reply = wait_reply(rx);
  ASSERT_FALSE(reply.ok);
  EXPECT_EQ(reply.value, (json{{"code", "cancelled"}, {"message", "Generation was cancelled."}}));
  // Only the last message is compared, since a progress report may or may not have come before the
  // cancel.
  EXPECT_EQ(channel_dumps().back(), ev_error("cancelled", "Generation was cancelled."));
  // The provider notices the dropped connection in its own time, so this is waited for and not
  // read once.
  EXPECT_TRUE(fake_.wait_for([](const auto& r) { return r.size() == 1 && r[0].hung_up; }, std::chrono::seconds(10)));
}

TEST_F(AiCommands, AClosedWindowEndsTheGenerationAtItsNextEvent) {
  auto p = personas::streaming({personas::openai_text("Hello"), personas::openai_text(" world")});
  // Piece 1, " world", is held back until release(), which leaves a quiet moment for closing the
  // window.
  p.hold_before = 1;
  p.ending = Ending::kHang;
  fake_.serve(p);
  auto rx = app_.shell().send("ai_generate", args("r4"));
  ASSERT_TRUE(pump_until_messages(3));
  // The channel must close before the release; otherwise " world" could still be delivered and the
  // generation would not meet a closed window.
  app_.shell().close_channels("main");
  fake_.release();
  auto reply = wait_reply(rx);
  ASSERT_FALSE(reply.ok);
  EXPECT_EQ(reply.value, (json{{"code", "cancelled"}, {"message", "The request window closed."}}));
  // No error event ends this list, as the window that would receive it is gone; only the reply
  // tells of the cancellation.
  EXPECT_EQ(channel_dumps(), (std::vector<std::string>{ev_waiting(), ev_delta("Hello"), ev_progress("writing", 0)}));
  EXPECT_TRUE(fake_.wait_for([](const auto& r) { return r.size() == 1 && r[0].hung_up; }, std::chrono::seconds(10)));
}

TEST_F(AiCommands, CancelAnswersNullForAnyId) {
  // Cancelling an id that was never started is no error. The early cancels are cleared afterwards
  // so that this id does not linger for later tests.
  auto reply = app_.call("ai_cancel", {{"requestId", "never-started"}});
  ASSERT_TRUE(reply.ok);
  EXPECT_EQ(reply.value, json(nullptr));
  (void)ai::early_cancels().with([](ai::EarlyCancels& e) { e.clear(); });
}

}  // namespace
}  // namespace tessmarch::app

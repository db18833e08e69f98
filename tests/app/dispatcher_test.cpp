/*
 * Sends calls to the command dispatcher and checks the replies: refusals for unknown names and
 * missing keys, and answers from bodies that return, throw or wait. Some tests go through
 * TestApp::call; others build a small CommandTable from the bodies defined here and hand a
 * shell::Invoke to invoke_handler, with a Responder lambda that captures the reply. Tests of async
 * bodies pump the shell until the reply is in. The waiting body shares two globals with its test,
 * which must set them before it dispatches.
 */
#include "app/dispatcher.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>

#include "app/session_exit_prompt_state.hpp"
#include "support/test_app.hpp"

namespace tessmarch::app {
namespace {

using nlohmann::json;
using testing_support::error_text;
using testing_support::TestApp;

TEST(Dispatcher, UnknownNameIsRefusedWithItsName) {
  TestApp app;
  auto reply = app.call("no_such_command", json::object());
  EXPECT_EQ(error_text(reply), "Command no_such_command not found");
}

// Neither letter case nor a trailing space is forgiven. The second message has two spaces before
// "not" because the refused name is repeated unchanged.
TEST(Dispatcher, NameMatchesExactly) {
  TestApp app;
  EXPECT_EQ(error_text(app.call("Get_play_code_expanded")), "Command Get_play_code_expanded not found");
  EXPECT_EQ(error_text(app.call("get_play_code_expanded ")), "Command get_play_code_expanded  not found");
}

TEST(Dispatcher, PlannedCommandIsNotFoundYet) {
  // front() on an empty list would be undefined, so the test is skipped once no planned command is
  // left.
  if (planned_commands().empty()) GTEST_SKIP() << "every command is built";
  TestApp app;
  std::string name(planned_commands().front().name);
  EXPECT_EQ(error_text(app.call(name, json::object())), "Command " + name + " not found");
}

TEST(Dispatcher, MissingKeyIsRefusedBeforeAnyWork) {
  TestApp app;
  auto& state = app.handle().state<SessionExitPromptState>();
  // A prompt held by window-a gives the refused call something to disturb: had the body run, the
  // owner or the expiry time could have changed.
  ASSERT_TRUE(*state.claim("window-a"));
  auto before = *state.current();

  auto reply = app.call("claim_session_exit_prompt", json::object());
  EXPECT_EQ(error_text(reply), "command claim_session_exit_prompt missing required key owner");
  auto after = *state.current();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->owner, before->owner);
  EXPECT_EQ(after->expires_at_ms, before->expires_at_ms);
}

// Leaves by an exception instead of returning an error Result.
Result<nlohmann::ordered_json> throwing_body(CommandContext&, const NoArgs&) { throw std::runtime_error("disk on fire"); }
Result<nlohmann::ordered_json> echo_body(CommandContext& ctx, const NoArgs&) { return nlohmann::ordered_json(ctx.command()); }

// Atomic because the two calls of the back-to-back test can be inside the body at the same time.
std::atomic<int> g_async_calls{0};
// Points at a promise on the test's stack. get_future() may be called once per promise, so only
// one call per test may ask to wait.
std::promise<void>* g_release_first = nullptr;

struct WaitArgs {
  bool wait = false;
};
void decode(const ArgReader& r, WaitArgs& a) { a.wait = r.boolean("wait"); }
Result<nlohmann::ordered_json> maybe_waiting_body(CommandContext&, const WaitArgs& args) {
  // The number is taken before the wait, so the two calls return 1 and 2, in whichever order they
  // started.
  int n = ++g_async_calls;
  if (args.wait) g_release_first->get_future().wait();
  return nlohmann::ordered_json(n);
}

// The same body is registered as sync and as async, since an exception has to become an error
// reply on both routes.
TEST(Dispatcher, ThrowingBodyStillAnswersOnce) {
  CommandTable table({sync_command<NoArgs>("boom", throwing_body),
                      async_command<NoArgs>("boom_async", throwing_body)});
  TestApp app;
  for (const char* name : {"boom", "boom_async"}) {
    SCOPED_TRACE(name);
    int answers = 0;
    shell::InvokeReply last;
    shell::Invoke call{name, json::object(), "main", shell::Responder(name, [&](shell::InvokeReply r) {
                         // Counting the replies, not just keeping the last, lets a second answer
                         // show up in the check below.
                         ++answers;
                         last = std::move(r);
                       })};
    ASSERT_TRUE(invoke_handler(table, app.handle(), call));
    // A reply that is already in ends the pump at once. One that never comes gives up after ten
    // seconds and leaves the count at 0.
    app.shell().pump_until([&] { return answers > 0; }, std::chrono::seconds(10));
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(error_text(last), std::string("command ") + name + " failed: disk on fire");
  }
}

TEST(Dispatcher, TwoAsyncCallsBackToBackEachGetTheirOwnAnswer) {
  CommandTable table({async_command<WaitArgs>("work", maybe_waiting_body)});
  TestApp app;
  std::promise<void> release;
  // Both globals are set before the first dispatch, because a body may start running as soon as it
  // is handed over.
  g_release_first = &release;
  g_async_calls = 0;

  std::vector<shell::InvokeReply> first, second;
  shell::Invoke a{"work", json{{"wait", true}}, "main",
                  shell::Responder("work", [&](shell::InvokeReply r) { first.push_back(r); })};
  shell::Invoke b{"work", json{{"wait", false}}, "main",
                  shell::Responder("work", [&](shell::InvokeReply r) { second.push_back(r); })};
  ASSERT_TRUE(invoke_handler(table, app.handle(), a));
  ASSERT_TRUE(invoke_handler(table, app.handle(), b));
  // The second finishes while the first still waits: answers are not crossed.
  ASSERT_TRUE(app.shell().pump_until([&] { return !second.empty(); }, std::chrono::seconds(10)));
  EXPECT_TRUE(first.empty());
  // Released only after the second answer has been seen. Releasing earlier would let the test pass
  // even if the calls ran one after the other.
  release.set_value();
  ASSERT_TRUE(app.shell().pump_until([&] { return !first.empty(); }, std::chrono::seconds(10)));
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  // Each call drew its own number, so equal values would mean that one answer reached both
  // callers.
  EXPECT_NE(first[0].value, second[0].value);
}

TEST(Dispatcher, SyncCommandAnswersBeforeTheHandlerReturns) {
  CommandTable table({sync_command<NoArgs>("echo", echo_body)});
  TestApp app;
  std::optional<shell::InvokeReply> reply;
  shell::Invoke call{"echo", json::object(), "main",
                     shell::Responder("echo", [&](shell::InvokeReply r) { reply = r; })};
  ASSERT_TRUE(invoke_handler(table, app.handle(), call));
  // Nothing pumps the shell between the call and this check, so the reply has to be given inside
  // invoke_handler.
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->value, "echo");
}

// The inner braces destroy the responder before it is answered, and its destructor has to send the
// error, or the caller would wait forever.
TEST(Responder, DroppedUnansweredAnswersAnError) {
  std::vector<shell::InvokeReply> replies;
  { shell::Responder responder("lost", [&](shell::InvokeReply r) { replies.push_back(r); }); }
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(error_text(replies[0]), "command lost ended without an answer");
}

TEST(Responder, ErrorWithACodeTravelsAsARecord) {
  std::vector<shell::InvokeReply> replies;
  shell::Responder responder("ai", [&](shell::InvokeReply r) { replies.push_back(r); });
  // The reply value is an object holding the code and the message, not the bare message text.
  responder.reject(Error("rate_limited", "Slow down"));
  responder.resolve(1);  // ignored: the call was answered
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].value, (json{{"code", "rate_limited"}, {"message", "Slow down"}}));
}

}  // namespace
}  // namespace tessmarch::app

// The application's own commands and handlers, called through the headless shell
// as the interface calls them.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "app/run_events.hpp"
#include "app/session_exit_prompt_state.hpp"
#include "audio/audio_state.hpp"
#include "play_preferences/play_preferences.hpp"
#include "support/test_app.hpp"

namespace tessmarch::app {
namespace {

using nlohmann::json;
using testing_support::error_text;
using testing_support::TestApp;

TEST(PlayCodeFlag, FalseAtStartThenSetAndBroadcast) {
  TestApp app(true);
  EXPECT_EQ(app.call("get_play_code_expanded").value, false);
  auto set = app.call("set_play_code_expanded", {{"expanded", true}});
  ASSERT_TRUE(set.ok) << error_text(set);
  EXPECT_EQ(set.value, nullptr);
  EXPECT_EQ(app.call("get_play_code_expanded").value, true);
  auto events = app.shell().sent_events();
  // Two reads and one write have happened by now, so a single event shows that reading sends none.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].target, "*");
  EXPECT_EQ(events[0].event, "play:code-expanded");
  EXPECT_EQ(events[0].payload, true);
}

TEST(PlayCodeFlag, PoisonedFlagAnswersThePoisonText) {
  TestApp app;
  auto& prefs = app.handle().state<play_preferences::PlayPreferences>();
  // An exception that leaves the callback poisons the flag for good, and it still reaches the
  // caller of with. The commands below then meet the poisoned flag.
  EXPECT_THROW((void)prefs.code_expanded().with([](bool&) { throw std::runtime_error("x"); }), std::runtime_error);
  for (auto [name, args] : {std::pair{"get_play_code_expanded", json::object()},
                            std::pair{"set_play_code_expanded", json{{"expanded", true}}}}) {
    EXPECT_EQ(error_text(app.call(name, args)), "poisoned lock: another task failed inside") << name;
  }
  // The failed set must not announce a value that was never stored.
  EXPECT_TRUE(app.shell().sent_events().empty());
}

TEST(SessionExitCommands, ClaimAndReleaseThroughTheBridge) {
  TestApp app(true);
  // Passes the owner as the calling window too, because the commands accept no label but the
  // caller's own.
  auto as = [&](const char* command, const char* owner) { return app.call(command, {{"owner", owner}}, owner).value; };
  EXPECT_EQ(as("claim_session_exit_prompt", "main"), true);
  EXPECT_EQ(as("claim_session_exit_prompt", "doc-1"), false);
  // Releasing a lease held by someone else answers null just like a real release, but changes
  // nothing. The refused claim on the next line proves it.
  EXPECT_EQ(as("release_session_exit_prompt", "doc-1"), nullptr);
  EXPECT_EQ(as("claim_session_exit_prompt", "doc-1"), false);
  EXPECT_EQ(as("release_session_exit_prompt", "main"), nullptr);
  EXPECT_EQ(as("claim_session_exit_prompt", "doc-1"), true);
}

// A page can claim or release only under its own label, so no window takes the prompt from the
// window that shows it or lets go of it in that window's place.
TEST(SessionExitCommands, OnlyTheCallingWindowsOwnLabelIsAccepted) {
  TestApp app(true);
  auto& lease = app.handle().state<SessionExitPromptState>();
  struct Case {
    const char* command;
    const char* owner;
    // Empty stands for a call that comes from no window.
    std::optional<std::string> caller;
    const char* error;
  };
  const Case cases[] = {
      {"claim_session_exit_prompt", "doc-1", "main", "session-exit lease owner doc-1 is not the calling window main"},
      {"release_session_exit_prompt", "doc-1", "main", "session-exit lease owner doc-1 is not the calling window main"},
      {"claim_session_exit_prompt", "", "main", "session-exit lease owner  is not the calling window main"},
      {"claim_session_exit_prompt", "main", std::nullopt, "current webview is not a WebviewWindow"},
  };
  // The lease is taken first so that a wrongly accepted call would show: a claim would change the
  // holder, and the release sent by main in doc-1's name would free it.
  ASSERT_EQ(app.call("claim_session_exit_prompt", {{"owner", "doc-1"}}, "doc-1").value, true);
  for (const auto& c : cases) {
    EXPECT_EQ(error_text(app.call(c.command, {{"owner", c.owner}}, c.caller)), c.error) << c.command << " " << c.owner;
    // Two layers are unwrapped here: the outer one is the result of reading the state, the inner
    // one tells whether anyone holds the lease.
    auto held = *lease.current();
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->owner, "doc-1") << "the lease stays with its owner";
  }
  EXPECT_EQ(app.call("release_session_exit_prompt", {{"owner", "doc-1"}}, "doc-1").value, nullptr);
  EXPECT_FALSE(lease.current()->has_value());
}

// The refused window's new claim is granted at once when the owner's window goes away, whether it
// closed itself or was destroyed; another window going away leaves the lease with its owner.
TEST(SessionExitCommands, TheOwnersWindowGoneReleasesItsLease) {
  TestApp app(true);
  app.shell().add_window("doc-1");
  app.shell().add_window("doc-2");
  auto claim = [&](const char* owner) { return app.call("claim_session_exit_prompt", {{"owner", owner}}, owner).value; };
  ASSERT_EQ(claim("doc-1"), true);
  // A refused claim is not queued, so main has to ask again further down to get the lease.
  ASSERT_EQ(claim("main"), false);

  ASSERT_TRUE(app.shell().destroy_window("doc-2"));
  // The handlers for a closed window must have run before the next claim. Without this step the
  // refusal below would prove nothing about doc-2.
  app.shell().pump();
  EXPECT_EQ(claim("main"), false) << "doc-1 still holds the lease";

  ASSERT_EQ(app.call("close_window", json::object(), "doc-1").value, nullptr);
  app.shell().pump();
  EXPECT_EQ(claim("main"), true);
  auto held = *app.handle().state<SessionExitPromptState>().current();
  ASSERT_TRUE(held.has_value());
  EXPECT_EQ(held->owner, "main");
}

TEST(Quitting, ExitWithoutCodeIsVetoedAndEveryWindowIsTold) {
  TestApp app;
  app.shell().add_window("doc-1");
  app.shell().request_exit();
  app.shell().pump();
  // No exit code means that the application is still running after the request.
  EXPECT_EQ(app.shell().exit_code(), std::nullopt);
  auto events = app.shell().sent_events();
  // Two windows are open but one event is sent: the target "*" addresses them all at once.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].target, "*");
  EXPECT_EQ(events[0].event, "native-quit");
  EXPECT_EQ(events[0].payload, nullptr);
}

TEST(Quitting, ExitWithoutCodePassesOnceNoWindowIsLeft) {
  TestApp app;
  // This is the sole window at the start. With none left, nobody could answer native-quit, and a
  // veto would keep the application running for ever.
  ASSERT_TRUE(app.shell().destroy_window("main"));
  app.shell().request_exit();
  app.shell().pump();
  EXPECT_EQ(app.shell().exit_code(), 0);
  auto events = app.shell().sent_events();
  // Looks for native-quit alone, so other events sent while the window goes away do not matter.
  EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const auto& e) { return e.event == "native-quit"; }));
}

// Has the same two windows as the veto test, but this exit brings its own code, so it is not held
// back and no window hears of it.
TEST(Quitting, QuitAppEndsWithZeroWithoutAskingTheWindows) {
  TestApp app;
  app.shell().add_window("doc-1");
  EXPECT_EQ(app.call("quit_app").value, nullptr);
  app.shell().pump();
  EXPECT_EQ(app.shell().exit_code(), 0);
  EXPECT_TRUE(app.shell().sent_events().empty());
}

TEST(Quitting, CloseWindowDestroysTheCaller) {
  TestApp app;
  app.shell().add_window("doc-1");
  // The window to close is taken from the caller and not from an argument, so a page cannot name
  // another window.
  EXPECT_EQ(app.call("close_window", json::object(), "doc-1").value, nullptr);
  auto windows = app.shell().windows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].label, "main");
}

TEST(Quitting, CloseWindowNeedsAWindowCaller) {
  TestApp app;
  EXPECT_EQ(error_text(app.call("close_window", json::object(), std::nullopt)),
            "current webview is not a WebviewWindow");
}

// Records what reaches the audio thread.
struct AudioSpy {
  // The callback that fills the list runs on the audio thread, so each write is made under this
  // lock.
  std::mutex mutex;
  std::vector<std::string> stopped;
};

struct WindowCase {
  const char* label;
  bool stops_audio;
};

// GoogleTest finds this overload through the argument's namespace. Without it a case would be
// printed as raw bytes, pointer included.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.label; }

class PlayWindowDestroyed : public ::testing::TestWithParam<WindowCase> {};

TEST_P(PlayWindowDestroyed, StopsTheThreeCuesOnlyForPlayLabels) {
  TestApp app;
  auto spy = std::make_shared<AudioSpy>();
  auto audio = std::make_unique<audio::AudioState>([spy](audio::AudioCommand& c) {
    // Other commands are ignored, so the list holds just the stops, each written as handle and
    // fade time, such as "music/0".
    if (auto* stop = std::get_if<audio::Stop>(&c)) {
      std::lock_guard lock(spy->mutex);
      spy->stopped.push_back(stop->handle + "/" + std::to_string(stop->fade_out_ms));
    }
  });
  // Drive the handler with a state of our own by way of a handle built on it.
  shell::ManagedStates states;
  // The deleter does nothing, so the unique_ptr stays the sole owner. That lets the reset below
  // end the audio thread although the states still hold a pointer, which must not be used
  // afterwards.
  states.manage(std::shared_ptr<audio::AudioState>(audio.get(), [](auto*) {}));
  // The same event also gives back the session-exit lease of the window that went away, so the
  // handler needs this state as well.
  states.manage(std::make_shared<SessionExitPromptState>());
  shell::AppHandle handle(app.shell(), states, app.handle().runtime());
  // The handler is called directly, so no window with this label has to exist.
  on_window_event(handle, {GetParam().label, shell::WindowEvent::Kind::kDestroyed});
  audio.reset();  // joins the audio thread once it has carried out every command
  std::vector<std::string> expected;
  // The order and the fade time of 0 are part of the check. For other labels the list must stay
  // empty.
  if (GetParam().stops_audio) expected = {"music/0", "sound/0", "voice/0"};
  // Reading without the lock is fine here because the thread that wrote the list has ended.
  EXPECT_EQ(spy->stopped, expected);
}

// The label has to begin with "play", and no separator need follow: "playground" counts, while
// "doc-play" has the word in the wrong place and "pla" is too short.
INSTANTIATE_TEST_SUITE_P(Labels, PlayWindowDestroyed,
                         ::testing::Values(WindowCase{"play", true}, WindowCase{"play-main", true},
                                           WindowCase{"playground", true}, WindowCase{"pla", false},
                                           WindowCase{"main", false}, WindowCase{"doc-play", false}),
                         [](const auto& p) {
                           // Test names may not contain a hyphen, so "play-main" becomes
                           // "play_main". The cast is needed because isalnum is undefined for
                           // negative char values.
                           std::string name = p.param.label;
                           for (auto& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace tessmarch::app

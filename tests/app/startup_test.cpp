// Start-up as the program runs it, on the headless shell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/session_exit_prompt_state.hpp"
#include "app/startup.hpp"
#include "asset_access/project_scope_state.hpp"
#include "audio/audio_state.hpp"
#include "platform/logging/logging.hpp"
#include "play_preferences/play_preferences.hpp"
#include "support/temp_dir.hpp"
#include "support/test_app.hpp"

namespace tessmarch::app {
namespace {

namespace fs = std::filesystem;

// Points the data and state folders at a temporary directory, so that start-up neither reads nor
// writes the user's own files.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both variables must be set before a test builds its app. The last argument overwrites a
    // value the environment already has.
    setenv("XDG_DATA_HOME", dir_.path("data").c_str(), 1);
    setenv("XDG_STATE_HOME", dir_.path("state").c_str(), 1);
  }
  // Loggers are reached through free functions and would outlast the test. This runs before `dir_`
  // is destroyed, so logging lets go of the folder before it disappears.
  void TearDown() override { logging::uninstall_for_tests(); }
  testing_support::TempDir dir_;
};

TEST_F(StartupTest, RegistersTheFourStatesAndTheFacilities) {
  testing_support::TestApp app;
  auto& handle = app.handle();
  (void)handle.state<play_preferences::PlayPreferences>();
  (void)handle.state<SessionExitPromptState>();
  (void)handle.state<asset_access::ProjectScopeState>();
  (void)handle.state<audio::AudioState>();
  for (auto facility : {shell::Facility::kFileAccess, shell::Facility::kDialogs, shell::Facility::kClipboard})
    EXPECT_TRUE(app.shell().has_facility(facility));
}

TEST_F(StartupTest, HookInstallsLoggingIntoTheStateFolder) {
  testing_support::TestApp app(true);
  logging::logger("tessmarch::document_io")->info("opened");
  // Flushing first keeps the check from depending on when the logger writes by itself.
  logging::logger("tessmarch::document_io")->flush();
  auto log = dir_.path("state") / "com.vantrequill.tessmarch" / "logs" / "VantreQuill-Tessmarch.log";
  EXPECT_TRUE(fs::exists(log));
}

TEST_F(StartupTest, FirstStartWritesNoRecentFileAndTheFirstClaimSucceeds) {
  testing_support::TestApp app(true);
  EXPECT_FALSE(fs::exists(dir_.path("data") / "com.vantrequill.tessmarch" / "recent-file.json"));
  EXPECT_EQ(app.call("claim_session_exit_prompt", {{"owner", "main"}}).value, true);
}

TEST_F(StartupTest, RefusedLoggingEndsTheHook) {
  // A file where the state folder should be makes the log folder impossible.
  dir_.write("state", "not a folder");
  // Built without the start argument, so the test calls start() itself and can see it fail.
  testing_support::TestApp app;
  EXPECT_FALSE(app.shell().start());
}

TEST(StartupDeath, LookupOfAnUnregisteredStateEndsTheProcess) {
  // A type local to this test cannot have been registered by other code.
  struct NeverRegistered {};
  shell::ManagedStates states;
  EXPECT_DEATH((void)states.get<NeverRegistered>(), "state not managed");
}

TEST(StartupDeath, RegisteringAStateTwiceEndsTheProcess) {
  shell::ManagedStates states;
  states.manage(std::make_shared<int>(1));
  // States are keyed by type, so a second int clashes although its value differs.
  EXPECT_DEATH(states.manage(std::make_shared<int>(2)), "state registered twice");
}

}  // namespace
}  // namespace tessmarch::app

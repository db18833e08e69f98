// Every test program keeps the data and state it writes in its own folders under the build tree,
// never in the user's. The folders come from the build; an audio driver set from outside wins.
#include <cstdlib>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("XDG_DATA_HOME", TESSMARCH_TEST_XDG "/data", 1);
    setenv("XDG_STATE_HOME", TESSMARCH_TEST_XDG "/state", 1);
  }
};

const TestEnvironment environment;

}  // namespace

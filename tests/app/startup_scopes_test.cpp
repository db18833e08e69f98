// What the interface's file access and the asset protocol reach right after start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/test_app.hpp"

namespace tessmarch::app {
namespace {

using testing_support::TestApp;

TEST(StartupScopes, StartEmptyNotWithTheHomeFolder) {
  TestApp app(true);
  const char* home = std::getenv("HOME");
  std::filesystem::path below_home = std::filesystem::path(home && *home ? home : "/root") / "notes/story.md";
  const auto& scopes = app.shell().access_scopes();
  ASSERT_NE(scopes.file_access(), nullptr);
  for (const auto& path : {below_home, std::filesystem::path("/")}) {
    SCOPED_TRACE(path.string());
    EXPECT_FALSE(scopes.asset_protocol().is_allowed(path));
    EXPECT_FALSE(scopes.file_access()->is_allowed(path));
  }
}

}  // namespace
}  // namespace tessmarch::app

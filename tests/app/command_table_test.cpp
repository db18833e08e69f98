#include "app/command_table.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tessmarch::app {
namespace {

TEST(CommandTable, EveryInterfaceCommandIsBuiltOrPlannedOnce) {
  std::set<std::string> names;
  for (const auto& entry : command_table().entries())
    EXPECT_TRUE(names.insert(std::string(entry.name)).second) << entry.name;
  for (const auto& planned : planned_commands()) {
    EXPECT_TRUE(names.insert(std::string(planned.name)).second) << planned.name << " is built and planned";
    EXPECT_EQ(command_table().find(planned.name), nullptr);
  }
  // The interface knows seventy-three commands, and the listing of a document's story
  // translation files, which a web page cannot do itself.
  EXPECT_EQ(names.size(), 74u);
}

TEST(CommandTable, KindsOfTheBuiltCommands) {
  for (const char* sync : {"claim_session_exit_prompt", "release_session_exit_prompt", "get_play_code_expanded",
                           "set_play_code_expanded", "quit_app", "close_window"}) {
    const auto* entry = command_table().find(sync);
    ASSERT_NE(entry, nullptr) << sync;
    EXPECT_EQ(entry->kind, CommandKind::kSync) << sync;
  }
}

}  // namespace
}  // namespace tessmarch::app

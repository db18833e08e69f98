// Revealing in the file manager: which programs are asked, with which arguments,
// in which order; nothing is ever started.
#include "platform/launcher.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace tessmarch::platform {
namespace {

using Argv = std::vector<std::string>;

// The URI is later placed inside single quotes for gdbus and inside a comma-separated array for
// dbus-send. An apostrophe must therefore become %27 and a comma %2C, or one path would be read as
// a broken string or as two items.
TEST(FileUri, EncodesEverythingThatCouldEndTheArgumentsQuoting) {
  EXPECT_EQ(file_uri("/home/ann/My Novel's notes,1.md"), "file:///home/ann/My%20Novel%27s%20notes%2C1.md");
  // The accented letter is two bytes in UTF-8, C3 and A9, and each byte is escaped by itself.
  EXPECT_EQ(file_uri("/tmp/Caf\xC3\xA9"), "file:///tmp/Caf%C3%A9");
}

TEST(RevealInFileManager, AsksTheFileManagerServiceFirst) {
  testing_support::TempDir dir;
  RecordingLauncher launcher;
  // A program without a script counts as having succeeded, so one run is enough and the fallbacks
  // are not asked.
  ASSERT_TRUE(reveal_in_file_manager(launcher, dir.path("_backup")));
  auto runs = launcher.runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0][0], "gdbus");
  EXPECT_EQ(runs[0][runs[0].size() - 2], "['" + file_uri(dir.path("_backup")) + "']");
}

TEST(RevealInFileManager, FallsBackToDbusSendThenToXdgOpenOnTheFolder) {
  testing_support::TempDir dir;
  auto file = dir.write("notes.md", "x");
  RecordingLauncher launcher;
  // The first scripted value is the error text when a program cannot be started, the second its
  // exit status. The two programs fail in these two different ways, and both failures must lead on
  // to the next program.
  launcher.script("gdbus", {std::string("No such file or directory"), 0});
  launcher.script("dbus-send", {std::nullopt, 1});
  ASSERT_TRUE(reveal_in_file_manager(launcher, file));
  auto runs = launcher.runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1][0], "dbus-send");
  EXPECT_EQ(runs[1][runs[1].size() - 2], "array:string:" + file_uri(file));
  // A file's folder is opened, never the file itself.
  EXPECT_EQ(runs[2], (Argv{"xdg-open", dir.root().string()}));
}

TEST(RevealInFileManager, ReportsTheLastProgramsFailure) {
  testing_support::TempDir dir;
  RecordingLauncher launcher;
  launcher.script("gdbus", {std::string("No such file or directory"), 0});
  launcher.script("dbus-send", {std::string("No such file or directory"), 0});
  // This program starts and exits with 4, so the message gives the status. When it cannot be
  // started either, as below, the message gives the launch error instead.
  launcher.script("xdg-open", {std::nullopt, 4});
  auto shown = reveal_in_file_manager(launcher, dir.root());
  ASSERT_FALSE(shown);
  EXPECT_EQ(shown.error().message, "xdg-open exited with status 4");

  RecordingLauncher missing;
  for (const char* program : {"gdbus", "dbus-send", "xdg-open"})
    missing.script(program, {std::string("No such file or directory"), 0});
  EXPECT_EQ(reveal_in_file_manager(missing, dir.root()).error().message,
            "Failed to launch xdg-open: No such file or directory");
}

TEST(RevealInFileManager, GivesProgramsAnAbsolutePathEvenForARelativeOne) {
  RecordingLauncher launcher;
  launcher.script("gdbus", {std::nullopt, 1});
  launcher.script("dbus-send", {std::nullopt, 1});
  // The relative path begins with a dash, which xdg-open would take for an option. Made absolute
  // it begins with a slash and can only be read as a path.
  ASSERT_TRUE(reveal_in_file_manager(launcher, "-rf/_backup"));
  auto last = launcher.runs().back();
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[1].front(), '/');
}

}  // namespace
}  // namespace tessmarch::platform

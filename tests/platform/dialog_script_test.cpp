// The scripted answers that stand in for the user at the dialogs.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/facilities/dialog_script.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::facilities {
namespace {

using testing_support::TempDir;

TEST(DialogScript, EachDialogTakesTheNextLineUntilNoneIsLeft) {
  TempDir dir;
  // The four lines cover the forms a script may take: a CR LF ending, the word that cancels, a
  // button label, and a last line without a newline, which still counts as an answer.
  auto file = dir.write("script", "/home/u/a.md\r\ncancel\nOK\n/home/u/b.md");
  DialogScript script(file);
  EXPECT_EQ(script.next_path_answer().value(), std::optional<std::string>("/home/u/a.md"));
  // A cancelled dialog is a successful result holding no answer, which keeps it apart from the
  // errors of an unfit line.
  EXPECT_EQ(script.next_path_answer().value(), std::nullopt);
  // Path and button questions draw from one shared sequence, so the order of the dialogs decides
  // which line each gets.
  EXPECT_EQ(script.next_button_answer({"OK", "Cancel"}).value(), std::optional<std::string>("OK"));
  EXPECT_EQ(script.next_path_answer().value(), std::optional<std::string>("/home/u/b.md"));
  // Nothing left: every further dialog is cancelled.
  EXPECT_EQ(script.next_path_answer().value(), std::nullopt);
  EXPECT_EQ(script.next_button_answer({"OK"}).value(), std::nullopt);
}

TEST(DialogScript, LinesAddedWhileRunningAreSeen) {
  TempDir dir;
  auto file = dir.write("script", "");
  DialogScript script(file);
  EXPECT_EQ(script.next_line(), std::nullopt);
  // The temporary stream closes at the end of this statement, so the line is on disk before the
  // script is asked again.
  std::ofstream(file, std::ios::app) << "/tmp/x\n";
  // The cancelled dialog consumed no line, so the new one is the next answer.
  EXPECT_EQ(script.next_line(), std::optional<std::string>("/tmp/x"));
}

TEST(DialogScript, MissingFileCancels) {
  TempDir dir;
  // Constructing on an absent file succeeds, and the question then gives the same empty answer as
  // a script that has run out.
  DialogScript script(dir.path("absent"));
  EXPECT_EQ(script.next_path_answer().value(), std::nullopt);
}

TEST(DialogScript, AnswersThatDoNotFitTheDialogAreErrors) {
  TempDir dir;
  auto file = dir.write("script", "notes/a.md\nMaybe\n\n");
  DialogScript script(file);
  // An unfit answer is used up all the same: the button question below meets "Maybe", not this
  // line again.
  EXPECT_EQ(script.next_path_answer().error().message,
            "The dialog script's answer is not an absolute path: notes/a.md");
  EXPECT_EQ(script.next_button_answer({"Yes", "No"}).error().message,
            "The dialog script's answer is not a button of the dialog: Maybe");
  // The blank third line is an answer in its own right, an empty path, and is neither skipped nor
  // taken for the end of the script.
  EXPECT_EQ(script.next_path_answer().error().message, "The dialog script's answer is not an absolute path: ");
}

// An empty variable counts as unset. The environment belongs to the whole process, so the test
// clears the variable at both ends to keep other tests from seeing it.
TEST(DialogScript, EnvironmentNamesTheFile) {
  ::unsetenv(kDialogScriptVariable);
  EXPECT_FALSE(DialogScript::from_environment());
  ::setenv(kDialogScriptVariable, "", 1);
  EXPECT_FALSE(DialogScript::from_environment());
  ::setenv(kDialogScriptVariable, "/tmp/answers", 1);
  EXPECT_TRUE(DialogScript::from_environment());
  ::unsetenv(kDialogScriptVariable);
}

}  // namespace
}  // namespace tessmarch::facilities

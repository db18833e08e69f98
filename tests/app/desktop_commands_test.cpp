// Opening links and revealing files, with the shell's recording launcher.
#include <gtest/gtest.h>

#include "platform/launcher.hpp"
#include "support/temp_dir.hpp"
#include "support/test_app.hpp"

namespace tessmarch::app {
namespace {

using nlohmann::json;
using testing_support::error_text;
using testing_support::TempDir;
using testing_support::TestApp;

// The leading spaces and the trailing newline must be gone from the argument. Comparing the whole
// list of runs also proves that one program was started, with the link as its sole argument.
TEST(OpenExternalUrl, LaunchesTheTrimmedLinkAlone) {
  TestApp app;
  auto reply = app.call("open_external_url", {{"url", "  https://example.org/a?b=c \n"}});
  EXPECT_EQ(error_text(reply), "");
  EXPECT_EQ(app.shell().launcher().runs(),
            (std::vector<std::vector<std::string>>{{"xdg-open", "https://example.org/a?b=c"}}));
}

// Both a file link and a text shaped like an option get the same refusal, and the recorder must
// stay empty after the two calls.
TEST(OpenExternalUrl, RefusedLinkStartsNothing) {
  TestApp app;
  EXPECT_EQ(error_text(app.call("open_external_url", {{"url", "file:///etc/passwd"}})),
            "Only http and https URLs are supported");
  EXPECT_EQ(error_text(app.call("open_external_url", {{"url", "--help"}})), "Only http and https URLs are supported");
  EXPECT_TRUE(app.shell().launcher().runs().empty());
}

TEST(OpenExternalUrl, LauncherFailuresAreReported) {
  TestApp app;
  // Makes the recording launcher report a start failure for xdg-open, whose text the reply must
  // repeat after the program's name.
  app.shell().launcher().script("xdg-open", {std::string("No such file or directory"), 0});
  EXPECT_EQ(error_text(app.call("open_external_url", {{"url", "http://x"}})),
            "Failed to launch xdg-open: No such file or directory");
}

TEST(RevealPath, ExistingFolderIsShownInTheFileManager) {
  TempDir dir;
  dir.write("notes/a.md", "x");
  TestApp app;
  // The spaces around the path must be trimmed, since the URI expected below is built from the
  // clean path.
  auto reply = app.call("reveal_path_in_file_manager", {{"path", " " + dir.path("notes").string() + " "}});
  EXPECT_EQ(error_text(reply), "");
  auto runs = app.shell().launcher().runs();
  // This has to be an ASSERT: the lines below index runs[0], which does not exist if nothing was
  // started.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0][0], "gdbus");
  // The folder itself is the item shown, as a URI that no program reads as an option.
  EXPECT_EQ(runs[0][runs[0].size() - 2], "['" + platform::file_uri(dir.path("notes")) + "']");
}

struct RevealCase {
  const char* name;
  // A std::string rather than a C string, because one row holds a NUL inside. That row gives its
  // length as 7: four characters of /tmp, the NUL, and two of /x.
  std::string path;
  const char* error;
};

class RevealRefusals : public testing::TestWithParam<RevealCase> {};

// Each refusal must come before the launcher is used, so the test checks the recorded runs as well
// as the text.
TEST_P(RevealRefusals, StartNothing) {
  TestApp app;
  EXPECT_EQ(error_text(app.call("reveal_path_in_file_manager", {{"path", GetParam().path}})), GetParam().error);
  EXPECT_TRUE(app.shell().launcher().runs().empty());
}
const RevealCase kRevealRefusals[] = {
    {"Missing", "/no/such/place/at/all", "File does not exist"},
    // Cut at the NUL, "/tmp" would exist.
    {"NulByte", std::string("/tmp\0/x", 7), "Path contains a NUL character"},
    {"LooksLikeAnOption", "-R", "Path must be absolute"},
};
INSTANTIATE_TEST_SUITE_P(Cases, RevealRefusals, testing::ValuesIn(kRevealRefusals),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tessmarch::app

/*
 * Logs into a temporary folder and judges the result by the text, number and size of the files
 * found there. The tests that read the files install first, write through named loggers and flush
 * before reading, since records may still be buffered. Installation is state of the whole process
 * and a second one is refused, so the fixture uninstalls after every test.
 */
#include "platform/logging/logging.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace tessmarch::logging {
namespace {

namespace fs = std::filesystem;

class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_.folder = dir_.path("logs");
    settings_.file_stem = "VantreQuill-Tessmarch";
    settings_.to_stdout = false;
  }
  void TearDown() override { uninstall_for_tests(); }

  std::vector<fs::path> log_files() const {
    std::vector<fs::path> files;
    // Iterating throws if the folder does not exist, so this is for use after a successful
    // install.
    for (const auto& entry : fs::directory_iterator(settings_.folder)) files.push_back(entry.path());
    return files;
  }
  // The folder is listed in no particular order, so the joined text suits searches but not checks
  // of record order.
  std::string all_text() const {
    std::string text;
    for (const auto& file : log_files()) text += dir_.read(fs::relative(file, dir_.root()).string());
    return text;
  }

  testing_support::TempDir dir_;
  LogSettings settings_;
};

TEST_F(LoggingTest, RecordsBeforeInstallAreNotWritten) {
  logger("app_lib::scroll_input::macos")->warn("Could not observe local scroll precision");
  ASSERT_TRUE(install(settings_));
  logger("app_lib")->warn("after install");
  logger("app_lib")->flush();
  auto text = all_text();
  EXPECT_EQ(text.find("Could not observe"), std::string::npos);
  EXPECT_NE(text.find("after install"), std::string::npos);
}

TEST_F(LoggingTest, OnlyTheDocumentTargetKeepsInfoRecords) {
  ASSERT_TRUE(install(settings_));
  logger("tessmarch::document_io")->info("saved chapter one");
  logger("app_lib")->info("menu rebuilt");
  logger("app_lib::asset_protocol")->warn("range refused");
  // Flushing one logger is enough for the records of the others, as the "range refused" line from
  // another target shows.
  logger("tessmarch::document_io")->flush();
  auto text = all_text();
  EXPECT_NE(text.find("saved chapter one"), std::string::npos);
  EXPECT_EQ(text.find("menu rebuilt"), std::string::npos);
  EXPECT_NE(text.find("range refused"), std::string::npos);
}

TEST_F(LoggingTest, FilesNeverPassTheLimitAndTwoAreKept) {
  ASSERT_TRUE(install(settings_));
  auto log = logger("tessmarch::document_io");
  const std::string line(900, 'x');
  // At 1,000,000 bytes a file this fills more than three files, so older ones must have been
  // dropped for two to remain.
  for (int i = 0; i < 4000; ++i) log->warn("{} {}", i, line);  // about 3.6 MB in all
  log->flush();
  auto files = log_files();
  EXPECT_EQ(files.size(), 2u);
  for (const auto& file : files) EXPECT_LE(fs::file_size(file), 1'000'000u) << file;
  EXPECT_TRUE(fs::exists(settings_.folder / "VantreQuill-Tessmarch.log"));
  // The most recent records survive.
  EXPECT_NE(all_text().find("3999 "), std::string::npos);
}

TEST_F(LoggingTest, SecondInstallIsRefused) {
  ASSERT_TRUE(install(settings_));
  EXPECT_FALSE(install(settings_));
}

}  // namespace
}  // namespace tessmarch::logging

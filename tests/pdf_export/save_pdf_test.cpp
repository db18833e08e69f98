/*
 * Runs PDF saves against a headless shell whose print jobs are scripted by the tests. A save
 * blocks its own thread while the test thread pumps the main loop; the job writes to a temporary
 * file on a third thread and posts its end back to that loop. If the job finishes with a file that
 * has content, that file takes the target's place; a failed, stalled or empty job must leave the
 * old target as it was. The last tests go through the command table and check arguments, refusals
 * and the print dialog.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "app/command_table.hpp"
#include "pdf_export/pdf_path.hpp"
#include "pdf_export/save_pdf.hpp"
#include "support/temp_dir.hpp"
#include "support/test_app.hpp"

namespace tessmarch::pdf_export {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using testing_support::error_text;
using testing_support::TempDir;
using testing_support::TestApp;

// Short enough for the time-out tests to end within a second. The middle value is the stall limit,
// the longest time a job's file may go without growing.
constexpr PdfWaitLimits kShort{300ms, 400ms, 10ms};
constexpr shell::PaperSize kA4{210, 297};

// Opens and closes the file on each call, so the bytes are visible to the waiting save at once. An
// empty text still creates the file.
void append(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << bytes;
}

// A print job played by a thread of its own, as the real one runs beside the main loop.
class FakeJobs {
 public:
  explicit FakeJobs(headless::HeadlessApp& app) : app_(app) {}
  // Waits for the scripts, so each one has to end by itself; one that blocked for good would hang
  // the test here.
  ~FakeJobs() {
    for (auto& t : threads_) t.join();
  }

  // `script` writes into the job's file and answers how the job ends: "finished",
  // "failed" or "" for a job that never ends.
  void run(std::function<std::string(const fs::path& file)> script) {
    // Answers at once and leaves the work to the new thread, because this callback is run by the
    // main loop and a slow script would stop it. The lock covers both lists.
    app_.set_pdf_print([this, script](const shell::PdfPrintRequest& request, shell::PrintJobEvents events) -> Result<void> {
      std::lock_guard lock(mutex_);
      files_.push_back(request.file);
      // The file name is copied and the events are moved in, since the thread outlives this call
      // and its arguments.
      threads_.emplace_back([this, script, file = request.file, events = std::move(events)] {
        auto end = script(file);
        // The end is posted and not called from here, so the events run on the main loop. An empty
        // answer posts nothing, and the save is left to its time-out.
        if (end == "finished") app_.post([events] { events.finished(); });
        if (end == "failed") app_.post([events] { events.failed("printer jammed"); });
      });
      return ok();
    });
  }
  // Returns a copy, so the caller can go on reading while another job is added.
  std::vector<fs::path> files() {
    std::lock_guard lock(mutex_);
    return files_;
  }

 private:
  headless::HeadlessApp& app_;
  std::mutex mutex_;
  std::vector<std::thread> threads_;
  std::vector<fs::path> files_;
};

class SavePdf : public testing::Test {
 protected:
  SavePdf() {
    app_.shell().add_window("preview");
    // Old content of a recognisable kind: a test can tell whether the target was replaced or left
    // alone.
    target_ = dir_.write("report.pdf", "%PDF-old");
  }

  // The save waits for work that runs on the main loop, so calling it directly would leave nobody
  // to do that work. It gets its own thread while this one pumps until the result is there, for 10
  // seconds at most.
  Result<void> save(const PdfWaitLimits& limits = kShort) {
    auto result = std::async(std::launch::async, [&] { return save_window_pdf(app_.shell(), "preview", target_, kA4, limits); });
    EXPECT_TRUE(app_.shell().pump_until([&] { return result.wait_for(0ms) == std::future_status::ready; }, 10s));
    return result.get();
  }
  std::string saved_error(const PdfWaitLimits& limits = kShort) {
    auto r = save(limits);
    return r ? "" : r.error().message;
  }
  // Only the target is left in the folder: no temporary file stays behind.
  void expect_only_target() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.root())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"report.pdf"});
  }

  TestApp app_;
  TempDir dir_;
  fs::path target_;
  // Declared last and so destroyed first: its threads are joined while the app they post to and
  // the folder they write to still exist.
  FakeJobs jobs_{app_.shell()};
};

TEST_F(SavePdf, AFinishedJobReplacesTheOldFileWhole) {
  jobs_.run([](const fs::path& file) {
    append(file, "%PDF-1.7 new");
    return "finished";
  });
  ASSERT_EQ(saved_error(), "");
  EXPECT_EQ(dir_.read("report.pdf"), "%PDF-1.7 new");
  ASSERT_EQ(jobs_.files().size(), 1u);
  // The job wrote beside the target and not into it, which keeps the old file readable until the
  // new one is complete.
  EXPECT_EQ(jobs_.files()[0].parent_path(), target_.parent_path());
  expect_only_target();
}

TEST_F(SavePdf, AJobThatNeverStartsKeepsTheOldFile) {
  // Here the work is accepted but does not run, so the save learns of it only when its wait for
  // the start ends. In the next test the loop turns the work down, which gives a different
  // message.
  app_.shell().discard_posts(true);
  EXPECT_EQ(saved_error(), kPrintDidNotStart);
  app_.shell().discard_posts(false);
  EXPECT_EQ(dir_.read("report.pdf"), "%PDF-old");
}

TEST_F(SavePdf, AMainLoopThatRefusesWorkIsReported) {
  app_.shell().refuse_posts(true);
  EXPECT_EQ(saved_error(), kPrintNotScheduled);
  app_.shell().refuse_posts(false);
  EXPECT_EQ(dir_.read("report.pdf"), "%PDF-old");
}

TEST_F(SavePdf, AJobRefusedAtTheStartAnswersTheShellsText) {
  // The job is refused before it has a file, so the shell's text has to come through without a
  // prefix, unlike the failure of a running job.
  app_.shell().set_pdf_print([](const shell::PdfPrintRequest&, shell::PrintJobEvents) -> Result<void> {
    return Error("The preview window is not available for PDF export");
  });
  EXPECT_EQ(saved_error(), "The preview window is not available for PDF export");
  EXPECT_EQ(dir_.read("report.pdf"), "%PDF-old");
}

TEST_F(SavePdf, AFailedJobKeepsTheOldFileAndRemovesItsOwn) {
  jobs_.run([](const fs::path& file) {
    append(file, "%PDF-half");
    return "failed";
  });
  EXPECT_EQ(saved_error(), "The PDF print job failed: printer jammed");
  EXPECT_EQ(dir_.read("report.pdf"), "%PDF-old");
  expect_only_target();
}

TEST_F(SavePdf, AStalledJobTimesOutAndKeepsTheOldFile) {
  jobs_.run([](const fs::path& file) {
    // The file starts and then stops growing, with no end reported, so the stall limit has to end
    // the wait.
    append(file, "%PDF-stuck");
    return "";
  });
  EXPECT_EQ(saved_error(), kTimedOutWriting);
  EXPECT_EQ(dir_.read("report.pdf"), "%PDF-old");
  expect_only_target();
}

TEST_F(SavePdf, AJobThatFinishesAfterTheTimeOutLeavesNothingBehind) {
  // Holds the job back until the save has given up, which fixes the order of the two without
  // relying on sleeps.
  std::promise<void> timed_out;
  auto released = timed_out.get_future().share();
  // Shared with the script, which runs on another thread and keeps its own reference.
  auto written = std::make_shared<std::atomic<bool>>(false);
  jobs_.run([released, written](const fs::path& file) {
    append(file, "%PDF-late");
    released.wait();
    // Opening by path would create the file anew if the time-out had already removed it, so the
    // clean-up has to happen again, or at all, once the job reports its end.
    append(file, " and more");
    *written = true;
    return "finished";
  });
  EXPECT_EQ(saved_error(), kTimedOutWriting);
  timed_out.set_value();
  // Its end arrives after the file is complete; from then on nothing of it may stay.
  ASSERT_TRUE(app_.shell().pump_until([&] { return written->load() && !fs::exists(jobs_.files().at(0)); }, 10s));
  EXPECT_EQ(dir_.read("report.pdf"), "%PDF-old");
  expect_only_target();
}

TEST_F(SavePdf, AJobThatKeepsWritingIsNotCutOff) {
  // Four times as long as the stall limit, never pausing longer than a fifth of it.
  jobs_.run([](const fs::path& file) {
    for (int i = 0; i < 20; ++i) {
      append(file, "page ");
      std::this_thread::sleep_for(80ms);
    }
    return "finished";
  });
  ASSERT_EQ(saved_error(), "");
  // Twenty times the five bytes of "page ": not one write may be missing, although the job takes
  // 1.6 seconds in all.
  EXPECT_EQ(fs::file_size(target_), 100u);
}

TEST_F(SavePdf, AJobThatFinishesWithoutAFileIsNotSaved) {
  // First a job that creates no file, then one whose file is empty. Both report success, so the
  // save has to look at the file itself and not trust the report.
  jobs_.run([](const fs::path&) { return "finished"; });
  EXPECT_EQ(saved_error(), kPdfNotWritten);
  jobs_.run([](const fs::path& file) {
    append(file, "");
    return "finished";
  });
  EXPECT_EQ(saved_error(), kPdfNotWritten);
  EXPECT_EQ(dir_.read("report.pdf"), "%PDF-old");
  expect_only_target();
}

TEST_F(SavePdf, TwoSavesToOnePathWriteTwoFiles) {
  jobs_.run([](const fs::path& file) {
    // Each job writes its own file name, so the target's content tells which job it came from and
    // a mix would match neither.
    append(file, "%PDF-" + file.filename().string());
    return "finished";
  });
  auto first = std::async(std::launch::async, [&] { return save_window_pdf(app_.shell(), "preview", target_, kA4, kShort); });
  auto second = std::async(std::launch::async, [&] { return save_window_pdf(app_.shell(), "preview", target_, kA4, kShort); });
  // One loop serves both saves, so it has to run until both are done; waiting for the first alone
  // could leave the second without its events.
  ASSERT_TRUE(app_.shell().pump_until([&] {
    return first.wait_for(0ms) == std::future_status::ready && second.wait_for(0ms) == std::future_status::ready;
  }, 10s));
  EXPECT_TRUE(first.get());
  EXPECT_TRUE(second.get());
  auto files = jobs_.files();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_NE(files[0], files[1]);
  // The target is one job's whole output, never a mix of both.
  auto content = dir_.read("report.pdf");
  EXPECT_TRUE(content == "%PDF-" + files[0].filename().string() || content == "%PDF-" + files[1].filename().string());
  expect_only_target();
}

class PdfCommands : public testing::Test {
 protected:
  PdfCommands() { app_.shell().add_window("preview"); }
  TestApp app_;
  TempDir dir_;
};

TEST_F(PdfCommands, KindsAndTheDirectSaveAnswer) {
  // Saving waits for a job that needs the main loop, so a synchronous command would block the very
  // loop it waits for.
  EXPECT_EQ(app::command_table().find("save_webview_pdf")->kind, app::CommandKind::kAsync);
  EXPECT_EQ(app::command_table().find("print_window")->kind, app::CommandKind::kSync);
  EXPECT_EQ(app::command_table().find("direct_pdf_save_supported")->kind, app::CommandKind::kSync);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(app_.call("direct_pdf_save_supported", json::object(), "preview").value, true);
}

TEST_F(PdfCommands, SaveWritesTheFileAndOpensItToTheInterface) {
  FakeJobs jobs(app_.shell());
  jobs.run([](const fs::path& file) {
    append(file, "%PDF-1.7");
    return "finished";
  });
  // Resolved first, because the temporary folder may be reached through a link and the permission
  // below is asked for this exact path. The target does not exist yet, and its upper-case
  // extension has to survive.
  auto target = fs::canonical(dir_.root()) / "Report.PDF";
  auto reply = app_.call("save_webview_pdf", {{"path", target.string()}, {"pageWidthMm", 215.9}, {"pageHeightMm", 279.4}}, "preview");
  ASSERT_TRUE(reply.ok) << error_text(reply);
  EXPECT_TRUE(reply.value.is_null());
  EXPECT_EQ(dir_.read("Report.PDF"), "%PDF-1.7");
  // Without this permission the interface could not load the file it has just saved.
  EXPECT_TRUE(app_.shell().access_scopes().asset_protocol().is_allowed(target));
}

TEST_F(PdfCommands, SaveRefusesBadPathsAndPaperBeforePrinting) {
  // Shows whether a print was started at all; the error texts alone would not tell if the check
  // came before or after it.
  bool printed = false;
  app_.shell().set_pdf_print([&](const shell::PdfPrintRequest&, shell::PrintJobEvents) -> Result<void> {
    printed = true;
    return ok();
  });
  const auto folder = fs::canonical(dir_.root());
  struct Case {
    std::string path;
    double width;
    double height;
    const char* error;
  };
  // One bad value a row, with the rest valid, so the message can have just one cause. 6000 lies
  // above the largest allowed side of 5080 mm.
  for (const auto& c : {Case{(folder / "report.pdf.txt").string(), 210, 297, kNotAPdfPath},
                        Case{(folder / "report.pdf").string(), 0, 297, kPageSizeOutOfRange},
                        Case{(folder / "report.pdf").string(), 210, -3, kPageSizeOutOfRange},
                        Case{(folder / "report.pdf").string(), 6000, 297, kPageSizeOutOfRange}}) {
    SCOPED_TRACE(c.path);
    auto reply = app_.call("save_webview_pdf", {{"path", c.path}, {"pageWidthMm", c.width}, {"pageHeightMm", c.height}}, "preview");
    EXPECT_EQ(error_text(reply), c.error);
  }
  // The number 210 written as text: arguments are not converted, and the message has to name the
  // argument and the command.
  auto reply = app_.call("save_webview_pdf", {{"path", (folder / "r.pdf").string()}, {"pageWidthMm", "210"}, {"pageHeightMm", 297}}, "preview");
  EXPECT_NE(error_text(reply).find("invalid args `pageWidthMm` for command `save_webview_pdf`"), std::string::npos);
  EXPECT_FALSE(printed);
  // An empty folder means that not even a temporary file was created.
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(PdfCommands, PrintWindowOpensTheDialogOfTheCallingWindow) {
  // Three accepted forms: a job name alone, a null name with a paper size, and no arguments. A
  // null therefore counts like a missing value.
  EXPECT_TRUE(app_.call("print_window", {{"jobName", "export_Novel.pdf"}}, "preview").ok);
  EXPECT_TRUE(app_.call("print_window", {{"jobName", nullptr}, {"pageWidthMm", 210}, {"pageHeightMm", 297}}, "preview").ok);
  EXPECT_TRUE(app_.call("print_window", json::object(), "preview").ok);
  auto dialogs = app_.shell().print_dialogs();
  ASSERT_EQ(dialogs.size(), 3u);
  EXPECT_EQ(dialogs[0].label, "preview");
  // Without a page size the request carries no paper at all, instead of one with zeros that the
  // check would refuse.
  EXPECT_FALSE(dialogs[0].request.paper);
  ASSERT_TRUE(dialogs[1].request.paper);
  EXPECT_EQ(dialogs[1].request.paper->height_mm, 297);

  EXPECT_EQ(error_text(app_.call("print_window", {{"jobName", 3}}, "preview")).rfind("invalid args `jobName`", 0), 0u);
  // The dialog belongs to the window that calls, so a call from no window has nothing to open it
  // on.
  EXPECT_EQ(error_text(app_.call("print_window", json::object(), std::nullopt)), app::kNotAWebviewWindow);
  EXPECT_EQ(error_text(app_.call("print_window", {{"pageWidthMm", 0}, {"pageHeightMm", 297}}, "preview")), kPageSizeOutOfRange);
}

}  // namespace
}  // namespace tessmarch::pdf_export

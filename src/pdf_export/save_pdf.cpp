/*
 * Runs one print job on the main loop while the calling thread waits, first for its start and then
 * for its end, and moves the finished file onto the target. Both sides share a JobState: the job's
 * events set the phase under the mutex and wake the waiter, and a waiter that gives up marks the
 * job abandoned. Whichever side comes last then removes the temporary file.
 */
#include "pdf_export/save_pdf.hpp"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "pdf_export/pdf_path.hpp"
#include "platform/logging/logging.hpp"
#include "platform/runtime/oneshot.hpp"

namespace tessmarch::pdf_export {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

auto log() { return logging::logger("tessmarch::pdf_export"); }

void remove_quietly(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

std::optional<std::uintmax_t> size_of(const fs::path& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  return size;
}

// What the print job reported, shared by the main thread and the waiting thread.
struct JobState {
  enum class Phase { kRunning, kFinished, kFailed };
  std::mutex mutex;
  std::condition_variable changed;
  Phase phase = Phase::kRunning;
  std::string message;
  // Set when the waiter gave up: a job that ends later removes what it wrote.
  bool abandoned = false;
  fs::path temporary;

  void end(Phase ended, std::string text = {}) {
    bool clean_up = false;
    {
      std::lock_guard lock(mutex);
      // The first end wins; a later report changes neither the phase nor the message.
      if (phase != Phase::kRunning) return;
      phase = ended;
      message = std::move(text);
      clean_up = abandoned;
    }
    // Reached when the waiter left first: its own removal came too early to catch what the job
    // wrote afterwards.
    if (clean_up) remove_quietly(temporary);
    changed.notify_all();
  }

  void abandon() {
    std::lock_guard lock(mutex);
    abandoned = true;
  }
};

// The mark must come before the removal. In the other order, a job ending between the two steps
// would see no mark and leave behind what it had written since.
Result<void> fail_and_clean(const std::shared_ptr<JobState>& job, Error error) {
  job->abandon();
  remove_quietly(job->temporary);
  return error;
}

}  // namespace

Result<void> save_window_pdf(shell::Shell& shell, const std::string& label, const fs::path& target,
                             shell::PaperSize paper, const PdfWaitLimits& limits) {
  auto job = std::make_shared<JobState>();
  job->temporary = temporary_pdf_beside(target);

  auto [started_tx, started_rx] = runtime::OneShot<Result<void>>::make();
  auto sender = std::make_shared<runtime::OneShot<Result<void>>::Sender>(std::move(started_tx));
  shell::PdfPrintRequest request{job->temporary, paper};
  // The closure may run after a start timeout has already returned from this function, so it
  // shares ownership of the job and sender and copies the label and request. The shell is held by
  // reference and must outlive it.
  const bool queued = shell.main_loop().try_post([&shell, label, request, job, sender] {
    shell::PrintJobEvents events{
        [job] { job->end(JobState::Phase::kFinished); },
        [job](std::string message) { job->end(JobState::Phase::kFailed, std::move(message)); },
    };
    sender->send(shell.print_to_pdf(label, request, std::move(events)));
  });
  if (!queued) return Error(kPrintNotScheduled);

  auto started = started_rx.wait_until(Clock::now() + limits.start);
  if (!started) return fail_and_clean(job, Error(kPrintDidNotStart));
  if (!*started) return fail_and_clean(job, started->error());

  // The job may run as long as it keeps writing; only a job that stops making
  // progress is cut off.
  auto last_progress = Clock::now();
  std::optional<std::uintmax_t> last_size;
  std::unique_lock lock(job->mutex);
  while (job->phase == JobState::Phase::kRunning) {
    // Releases the mutex while waiting, so that end() can get in; a spurious wake only costs one
    // more size check.
    job->changed.wait_for(lock, limits.poll);
    if (job->phase != JobState::Phase::kRunning) break;
    auto size = size_of(job->temporary);
    // Any change of size restarts the clock, and so does the first size seen, even zero. A missing
    // file does not: with a stall limit of 30,000 ms, a file last seen changing at 5 s is given up
    // at the first wake from 35 s on.
    if (size && size != last_size) {
      last_size = size;
      last_progress = Clock::now();
    } else if (Clock::now() - last_progress >= limits.stall) {
      // abandon() takes this same non-recursive mutex, so holding it here would deadlock.
      lock.unlock();
      log()->warn("PDF print job made no progress for {} ms", limits.stall.count());
      return fail_and_clean(job, Error(kTimedOutWriting));
    }
  }
  const auto phase = job->phase;
  const auto message = job->message;
  lock.unlock();

  if (phase == JobState::Phase::kFailed) return fail_and_clean(job, Error(fmt::format(kPrintJobFailed, message)));
  auto size = size_of(job->temporary);
  if (!size || *size == 0) return fail_and_clean(job, Error(kPdfNotWritten));
  std::error_code ec;
  // The rename replaces an earlier target in one step, so until it succeeds the old file stays
  // whole.
  fs::rename(job->temporary, target, ec);
  if (ec) return fail_and_clean(job, Error(fmt::format(kPdfNotReplaced, ec.message())));
  return ok();
}

}  // namespace tessmarch::pdf_export

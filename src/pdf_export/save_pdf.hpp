// Saving a window's page as a PDF through the shell's print job: the job writes a
// temporary file beside the target, which replaces the target only once it is whole.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/result.hpp"
#include "platform/shell/shell.hpp"

namespace tessmarch::pdf_export {

inline constexpr char kPrintDidNotStart[] = "The PDF print operation did not start";
inline constexpr char kTimedOutWriting[] = "Timed out waiting for the PDF to be written";
inline constexpr char kPdfNotWritten[] = "The print job ended without writing the PDF";
inline constexpr char kPrintNotScheduled[] = "The PDF print operation could not be scheduled";
inline constexpr char kPrintJobFailed[] = "The PDF print job failed: {}";
inline constexpr char kPdfNotReplaced[] = "The PDF could not be put in place: {}";

struct PdfWaitLimits {
  std::chrono::milliseconds start{10'000};  // for the job to start at all
  std::chrono::milliseconds stall{30'000};  // without the file growing, once started
  std::chrono::milliseconds poll{200};
};

// Prints window `label` into `target` and returns once the target holds the whole
// PDF, or the save failed; a failed save leaves an earlier file at `target` as it
// was. Blocks: call it on the blocking pool, never on the main thread.
Result<void> save_window_pdf(shell::Shell& shell, const std::string& label, const std::filesystem::path& target,
                             shell::PaperSize paper, const PdfWaitLimits& limits = {});

}  // namespace tessmarch::pdf_export

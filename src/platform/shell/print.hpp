// What a window's page can be printed as: a PDF file without any dialog, or through
// the desktop's print dialog.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tessmarch::shell {

struct PaperSize {
  double width_mm = 0;
  double height_mm = 0;
};

struct PdfPrintRequest {
  std::filesystem::path file;  // written by the print job, replaced if it exists
  PaperSize paper;             // zero margins, scale 1
};

// The print job's end, reported on the main thread after the job started: exactly
// one of the two is called, at most once.
struct PrintJobEvents {
  std::function<void()> finished;
  std::function<void(std::string message)> failed;
};

struct PrintDialogRequest {
  // The paper the dialog proposes; the shell's default when absent.
  std::optional<PaperSize> paper;
};

}  // namespace tessmarch::shell

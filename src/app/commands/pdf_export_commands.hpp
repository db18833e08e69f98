// Commands of PDF saving and printing: the export preview saves its pages as a PDF
// without a dialog, or prints them through the desktop's print dialog.
#pragma once

#include <optional>
#include <string>

#include "app/command.hpp"

namespace tessmarch::app {

struct SaveWebviewPdfArgs {
  std::string path;
  double page_width_mm = 0;
  double page_height_mm = 0;
};
void decode(const ArgReader& r, SaveWebviewPdfArgs& args);
// Answers once the file is whole, or with the reason it is not.
void save_webview_pdf(CommandContext& ctx, SaveWebviewPdfArgs&& args, shell::Responder& responder);

struct PrintWindowArgs {
  std::optional<std::string> job_name;  // read, not used: the dialog names the job
  std::optional<double> page_width_mm;
  std::optional<double> page_height_mm;
};
void decode(const ArgReader& r, PrintWindowArgs& args);
Result<nlohmann::ordered_json> print_window(CommandContext& ctx, const PrintWindowArgs& args);

Result<nlohmann::ordered_json> direct_pdf_save_supported(CommandContext& ctx, const NoArgs& args);

}  // namespace tessmarch::app

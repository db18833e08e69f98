/*
 * Saves a window as a PDF, or prints it through a dialog. The save checks path, paper size and
 * window on the calling thread, then waits for the print job on the blocking pool and answers from
 * there. Printing runs directly and returns its result. Both put paper sizes through the same
 * validation, but printing may leave the size out.
 */
#include "app/commands/pdf_export_commands.hpp"

#include <memory>

#include <fmt/format.h>

#include "document_io/scopes.hpp"
#include "pdf_export/pdf_path.hpp"
#include "pdf_export/save_pdf.hpp"

namespace tessmarch::app {

void decode(const ArgReader& r, SaveWebviewPdfArgs& args) {
  args.path = r.path("path");
  args.page_width_mm = r.f64("pageWidthMm");
  args.page_height_mm = r.f64("pageHeightMm");
}

// The three early checks reject through the original responder, so they have to come before it is
// moved.
void save_webview_pdf(CommandContext& ctx, SaveWebviewPdfArgs&& args, shell::Responder& responder) {
  auto target = pdf_export::validate_pdf_path(args.path);
  if (!target) return responder.reject(target.error());
  // Checked before anything reaches the print system, which takes any number.
  auto paper = pdf_export::validate_paper_size(args.page_width_mm, args.page_height_mm);
  if (!paper) return responder.reject(paper.error());
  auto label = ctx.current_window();
  if (!label) return responder.reject(label.error());

  // From here on the answer goes through `pending`; `responder` is moved-from.
  auto pending = std::make_shared<shell::Responder>(std::move(responder));
  auto app = ctx.app();
  std::string command = ctx.command();
  // The wait runs on the blocking pool, so the main loop stays free to carry out
  // the very job it watches.
  ctx.runtime().blocking().post([app, pending, command, path = *target, paper = *paper, label = *label] {
    // An exception on the pool thread is turned into a rejection that names the command, so the
    // page is not left waiting.
    try {
      auto saved = pdf_export::save_window_pdf(app.shell(), label, path, paper);
      if (!saved) return pending->reject(saved.error());
      // Allowed before the answer goes out, so the path is already granted when the page hears of
      // success.
      document_io::allow_path_in_scopes(app, path);
      pending->resolve(nlohmann::ordered_json(nullptr));
    } catch (const std::exception& e) {
      pending->reject(Error(fmt::format("command {} failed: {}", command, e.what())));
    }
  });
}

void decode(const ArgReader& r, PrintWindowArgs& args) {
  args.job_name = r.optional_text("jobName");
  // The paper the dialog proposes: both sizes or neither.
  args.page_width_mm = r.optional_record<double>("pageWidthMm");
  args.page_height_mm = r.optional_record<double>("pageHeightMm");
  // True when exactly one size was given. With width 210 and no height, has_value() is true
  // against false, and both are read again through the required reader, which cannot leave a field
  // unset. The half-given pair therefore does not pass as "no paper".
  if (args.page_width_mm.has_value() != args.page_height_mm.has_value()) {
    args.page_width_mm = r.f64("pageWidthMm");
    args.page_height_mm = r.f64("pageHeightMm");
  }
}

Result<nlohmann::ordered_json> print_window(CommandContext& ctx, const PrintWindowArgs& args) {
  auto label = ctx.current_window();
  if (!label) return label.error();
  shell::PrintDialogRequest request;
  // Testing the width alone is enough because decode guarantees that both sizes are set or
  // neither. Code that fills the struct by hand must keep to that, since the height is
  // dereferenced unchecked.
  if (args.page_width_mm) {
    auto paper = pdf_export::validate_paper_size(*args.page_width_mm, *args.page_height_mm);
    if (!paper) return paper.error();
    request.paper = *paper;
  }
  if (auto shown = ctx.shell().print_with_dialog(*label, request); !shown) return shown.error();
  return nlohmann::ordered_json(nullptr);
}

// A constant answer that depends on neither window nor printer.
Result<nlohmann::ordered_json> direct_pdf_save_supported(CommandContext&, const NoArgs&) {
  return nlohmann::ordered_json(true);
}

}  // namespace tessmarch::app

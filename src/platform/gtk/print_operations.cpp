// Printing a window's page with WebKit's print operation: to a PDF file without a
// dialog ("Print to File", zero margins, scale 1), or through the GTK print dialog.
// With TESSMARCH_DIALOG_SCRIPT set, the script answers the dialog: "cancel", or a
// path the pages are printed into as a PDF.
#include <memory>
#include <string>

#include <fmt/format.h>

#include "platform/gtk/gtk_app.hpp"
#include "platform/gtk/script_dialogs.hpp"
#include "platform/logging/logging.hpp"

namespace tessmarch::gtk {

namespace {

constexpr char kNoWindow[] = "The preview window is not available for PDF export";
constexpr char kNoOperation[] = "Could not create the PDF print operation";
constexpr char kPrinterName[] = "Print to File";

auto log() { return logging::logger("tessmarch::platform::gtk"); }

// One running job: its operation and whom to tell how it ended.
struct PrintJob {
  WebKitPrintOperation* operation = nullptr;
  shell::PrintJobEvents events;
  bool failed = false;
};

void on_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  auto* job = static_cast<PrintJob*>(data);
  job->failed = true;
  if (job->events.failed) job->events.failed(error && error->message ? error->message : "unknown print error");
}

// "finished" follows "failed" too, so it is the one place a job is let go.
void on_finished(WebKitPrintOperation*, gpointer data) {
  std::unique_ptr<PrintJob> job(static_cast<PrintJob*>(data));
  if (!job->failed && job->events.finished) job->events.finished();
  // The operation is still inside its own signal: drop it from the main loop.
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer operation) -> gboolean {
        g_object_unref(operation);
        return G_SOURCE_REMOVE;
      },
      job->operation, nullptr);
}

GtkPageSetup* page_setup_for(const shell::PaperSize& paper) {
  GtkPaperSize* size = gtk_paper_size_new_custom("tessmarch-export", "Export", paper.width_mm, paper.height_mm, GTK_UNIT_MM);
  GtkPageSetup* setup = gtk_page_setup_new();
  gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_set_paper_size(setup, size);
  gtk_page_setup_set_top_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup, 0, GTK_UNIT_MM);
  gtk_paper_size_free(size);
  return setup;
}

Result<void> start_file_job(AppWindow* window, const std::filesystem::path& file, const shell::PaperSize& paper,
                            shell::PrintJobEvents events) {
  if (!window || !window->webview) return Error(kNoWindow);
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(file.c_str(), nullptr, &error);
  if (!uri) {
    std::string message = error ? error->message : "invalid path";
    g_clear_error(&error);
    return Error(fmt::format("The PDF path cannot be printed to: {}", message));
  }
  WebKitPrintOperation* operation = webkit_print_operation_new(window->webview);
  if (!operation) {
    g_free(uri);
    return Error(kNoOperation);
  }
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, kPrinterName);
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  gtk_print_settings_set_scale(settings, 100.0);
  GtkPageSetup* setup = page_setup_for(paper);
  gtk_print_settings_set_paper_size(settings, gtk_page_setup_get_paper_size(setup));
  webkit_print_operation_set_print_settings(operation, settings);
  webkit_print_operation_set_page_setup(operation, setup);
  g_object_unref(settings);
  g_object_unref(setup);
  g_free(uri);

  auto* job = new PrintJob{operation, std::move(events), false};
  g_signal_connect(operation, "failed", G_CALLBACK(on_failed), job);
  g_signal_connect(operation, "finished", G_CALLBACK(on_finished), job);
  webkit_print_operation_print(operation);
  return ok();
}

}  // namespace

Result<void> GtkApp::print_to_pdf(std::string_view label, const shell::PdfPrintRequest& request,
                                  shell::PrintJobEvents events) {
  return start_file_job(find_window(label), request.file, request.paper, std::move(events));
}

Result<void> GtkApp::print_with_dialog(std::string_view label, const shell::PrintDialogRequest& request) {
  AppWindow* window = find_window(label);
  if (!window || !window->webview) return Error(fmt::format("window {} not found", label));
  if (auto* script = dialog_script()) {
    auto answer = script->next_path_answer();
    if (!answer) return answer.error();
    if (!*answer) return ok();
    const shell::PaperSize paper = request.paper.value_or(shell::PaperSize{210, 297});
    shell::PrintJobEvents events{[] { log()->info("Scripted print finished"); },
                                 [](std::string message) { log()->warn("Scripted print failed: {}", message); }};
    return start_file_job(window, **answer, paper, std::move(events));
  }
  // The dialog runs its own loop until it closes; started from the main loop, the
  // command is answered first.
  const std::uint64_t id = window->id;
  std::optional<shell::PaperSize> paper = request.paper;
  post([this, id, paper] {
    AppWindow* target = find_window(id);
    if (!target || !target->webview) return;
    WebKitPrintOperation* operation = webkit_print_operation_new(target->webview);
    if (paper) {
      GtkPageSetup* page_setup = page_setup_for(*paper);
      webkit_print_operation_set_page_setup(operation, page_setup);
      g_object_unref(page_setup);
    }
    webkit_print_operation_run_dialog(operation, GTK_WINDOW(target->window));
    g_object_unref(operation);
  });
  return ok();
}

}  // namespace tessmarch::gtk

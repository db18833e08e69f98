/*
 * Carries out exports to Word, text and HTML files, and reads import content from the clipboard or
 * a Word file. Each decode fills an argument struct, which its handler then consumes. The text
 * export answers through its return value; the other handlers take over the responder and answer
 * later, from a blocking-pool job or the clipboard callback. The Word and HTML exports add what
 * they wrote to the access scopes, and only after the write succeeded. A successful export answers
 * with JSON null.
 */
#include "app/commands/export_commands.hpp"

#include <memory>

#include <fmt/format.h>

#include "docx_export/image_files.hpp"
#include "docx_export/write_docx.hpp"
#include "docx_import/docx_import.hpp"
#include "document_io/document_handle.hpp"
#include "document_io/gates.hpp"
#include "document_io/scopes.hpp"
#include "export_files/clipboard_import.hpp"
#include "export_files/html_bundle.hpp"
#include "export_files/text_export.hpp"

namespace tessmarch::app {

namespace {

constexpr char kClipboardUnavailable[] = "Clipboard is unavailable: {}";

// Runs `job` on the blocking pool and answers the call with its outcome there.
template <class Job>
void answer_from_blocking_pool(CommandContext& ctx, shell::Responder& responder, Job job) {
  // The caller's responder may be gone by the time the job runs, so it is moved into shared
  // ownership that the posted closure keeps alive. The `responder` parameter is moved-from after
  // this line and must not be used again.
  auto pending = std::make_shared<shell::Responder>(std::move(responder));
  // Copied out now because the closure must not hold on to ctx, which belongs to the call that is
  // about to return.
  std::string command = ctx.command();
  // `mutable` lets a job whose call operator is not const run from inside the closure.
  ctx.runtime().blocking().post([pending, command, job = std::move(job)]() mutable {
    // Nothing may escape a pool thread; an allocation failure still answers the call.
    try {
      // job() is evaluated before answer() is entered, so an exception thrown by the job leaves
      // the call unanswered and the catch below can still reject it.
      pending->answer(job());
    } catch (const std::exception& e) {
      pending->reject(Error(fmt::format("command {} failed: {}", command, e.what())));
    }
  });
}

}  // namespace

void decode(const ArgReader& r, WriteDocxExportArgs& args) {
  args.path = r.path("path");
  args.document = r.record<docx_export::DocxExportDocument>("document");
}

void write_docx_export(CommandContext& ctx, WriteDocxExportArgs&& args, shell::Responder& responder) {
  // Pictures are decoded, the package deflated and the file written off the main
  // thread; the call still has its one answer.
  auto app = ctx.app();
  // The job owns its data: app is a copy and args are moved in, so nothing refers back to the
  // handler's frame.
  answer_from_blocking_pool(ctx, responder, [app, args = std::move(args)]() -> Result<nlohmann::ordered_json> {
    // The lambda below holds this scope by reference. That works because write_docx_file is called
    // within the same job, while app is alive.
    const auto& scope = app.shell().access_scopes().asset_protocol();
    // Each picture path of the document reaches the reader together with the asset-protocol scope.
    auto read_image = [&scope](const std::string& path) { return docx_export::read_embeddable_image(scope, path); };
    if (auto written = docx_export::write_docx_file(args.path, args.document, read_image); !written)
      return written.error();
    // Reached only after a successful write, so a failed export does not widen the scopes.
    document_io::allow_path_in_scopes(app, args.path);
    return nlohmann::ordered_json(nullptr);
  });
}

void decode(const ArgReader& r, WriteTextExportArgs& args) {
  args.path = r.path("path");
  args.content = r.text("content");
}

// Runs to its end on the calling thread, and passes the process-wide gates along to the writer.
Result<nlohmann::ordered_json> write_text_export(CommandContext& ctx, const WriteTextExportArgs& args) {
  auto written = export_files::write_text_export(ctx.app(), document_io::process_gates(), args.path, args.content);
  if (!written) return written.error();
  return nlohmann::ordered_json(nullptr);
}

void decode(const ArgReader& r, WriteHtmlExportBundleArgs& args) {
  args.path = r.path("path");
  args.html = r.text("html");
  args.css = r.text("css");
}

void write_html_export_bundle(CommandContext& ctx, WriteHtmlExportBundleArgs&& args, shell::Responder& responder) {
  auto app = ctx.app();
  answer_from_blocking_pool(ctx, responder, [app, args = std::move(args)]() -> Result<nlohmann::ordered_json> {
    // On success the result holds the stylesheet's path, which the caller did not choose. It has
    // to be allowed separately, next to the page's own path.
    auto stylesheet = export_files::write_html_bundle(args.path, args.html, args.css);
    if (!stylesheet) return stylesheet.error();
    document_io::allow_path_in_scopes(app, args.path);
    document_io::allow_path_in_scopes(app, *stylesheet);
    return nlohmann::ordered_json(nullptr);
  });
}

void read_clipboard_import_content(CommandContext& ctx, NoArgs&&, shell::Responder& responder) {
  auto pending = std::make_shared<shell::Responder>(std::move(responder));
  // The callback may run after this handler has returned, so it captures only the shared responder
  // and not ctx.
  ctx.shell().read_clipboard_content([pending](Result<shell::ClipboardContent> content) {
    if (!content) {
      // A message such as "no display" reaches the page as "Clipboard is unavailable: no display".
      pending->reject(Error(fmt::format(kClipboardUnavailable, content.error().message)));
      return;
    }
    pending->resolve(export_files::clipboard_import_json(*content));
  });
}

void decode(const ArgReader& r, ReadDocxImportArgs& args) { args.handle = r.handle("handle"); }

void read_docx_import_with_scope(CommandContext& ctx, ReadDocxImportArgs&& args, shell::Responder& responder) {
  // Reading an import grants nothing: the file is not added to the scopes. A large
  // manuscript is inflated and walked off the main thread.
  auto path = document_io::resolve_handle(args.handle);
  // The handle was resolved before posting, so a plain path is all the job needs.
  answer_from_blocking_pool(ctx, responder, [path]() -> Result<nlohmann::ordered_json> {
    auto result = docx_import::read_docx_import(path);
    if (!result) return result.error();
    return nlohmann::ordered_json(result.value());
  });
}

}  // namespace tessmarch::app

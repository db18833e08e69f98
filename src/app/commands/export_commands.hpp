// Commands of the exports: Word files, text files, HTML bundles, and the clipboard
// content of an import.
#pragma once

#include <string>

#include "app/command.hpp"
#include "document_io/document_handle.hpp"
#include "docx_export/record.hpp"

namespace tessmarch::app {

// The whole document is decoded before the handler starts, then moved into the pool job rather
// than copied.
struct WriteDocxExportArgs {
  std::string path;
  docx_export::DocxExportDocument document;
};
void decode(const ArgReader& r, WriteDocxExportArgs& args);
// Consumes both args and responder: the answer may come after this function has returned, so the
// caller must not touch either afterwards.
void write_docx_export(CommandContext& ctx, WriteDocxExportArgs&& args, shell::Responder& responder);

struct WriteTextExportArgs {
  std::string path;
  std::string content;
};
void decode(const ArgReader& r, WriteTextExportArgs& args);
Result<nlohmann::ordered_json> write_text_export(CommandContext& ctx, const WriteTextExportArgs& args);

// Only the page's path is given; the writer reports where the stylesheet went.
struct WriteHtmlExportBundleArgs {
  std::string path;
  std::string html;
  std::string css;
};
void decode(const ArgReader& r, WriteHtmlExportBundleArgs& args);
void write_html_export_bundle(CommandContext& ctx, WriteHtmlExportBundleArgs&& args, shell::Responder& responder);

// Has no arguments to decode, but still answers through the responder because the clipboard is
// delivered by callback.
void read_clipboard_import_content(CommandContext& ctx, NoArgs&& args, shell::Responder& responder);

// The handle is resolved to a path before the read is posted.
struct ReadDocxImportArgs {
  document_io::DocumentHandle handle;
};
void decode(const ArgReader& r, ReadDocxImportArgs& args);
void read_docx_import_with_scope(CommandContext& ctx, ReadDocxImportArgs&& args, shell::Responder& responder);

}  // namespace tessmarch::app

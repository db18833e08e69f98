/*
 * Turns clipboard content into the JSON an import reads, with plainText ahead of html.
 */
#include "export_files/clipboard_import.hpp"

#include "platform/text/unicode_text.hpp"

namespace tessmarch::export_files {

namespace {

nlohmann::json unless_blank(const std::optional<std::string>& value) {
  // Trimming only decides blankness: " a " is returned with both spaces.
  if (!value || text::trim_white_space(*value).empty()) return nullptr;
  return *value;
}

}  // namespace

nlohmann::ordered_json clipboard_import_json(const shell::ClipboardContent& content) {
  return {{"plainText", unless_blank(content.plain_text)}, {"html", unless_blank(content.html)}};
}

}  // namespace tessmarch::export_files

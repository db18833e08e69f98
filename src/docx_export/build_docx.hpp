// Turns the export record into a Word document model: page set-up, the template's
// styles, list numbering, header and footer, and every block in record order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "docx_export/docx_model.hpp"
#include "docx_export/record.hpp"

namespace tessmarch::docx_export {

// The bytes of an image file the export may embed, or nothing when it may not (or
// cannot) be read; the picture then becomes its fallback text.
using ImageFileReader = std::function<std::optional<std::vector<std::uint8_t>>(const std::string& path)>;

// Never fails: a picture that cannot be had is written as "[Image: {name}]".
DocxModel build_docx(const DocxExportDocument& document, const ImageFileReader& read_image_file);

// Appends the runs to `paragraph` (a w:p); links become external hyperlinks, and
// `force_bold` makes every run bold (table header rows).
void add_runs(const Runs& runs, pugi::xml_node paragraph, bool force_bold, DocxModel& model);

}  // namespace tessmarch::docx_export

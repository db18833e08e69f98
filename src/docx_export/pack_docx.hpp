// Packs a Word document model into the bytes of a .docx file (a ZIP package of
// the XML parts, deflated, and the pictures, stored).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "docx_export/docx_model.hpp"
#include "platform/result.hpp"

namespace tessmarch::docx_export {

// Errors: the ZIP writer's text.
Result<std::vector<std::uint8_t>> pack_docx(const DocxModel& model);

// The serialised form of one XML part, as it is stored in the package.
std::string xml_part(const pugi::xml_document& part);

}  // namespace tessmarch::docx_export

// Images and records for the Word export's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "docx_export/docx_model.hpp"
#include "docx_export/record.hpp"

namespace tessmarch::docx_export::testing_fixtures {

std::vector<std::uint8_t> png_bytes(std::uint32_t width, std::uint32_t height);
std::vector<std::uint8_t> jpeg_bytes(std::uint32_t width, std::uint32_t height);
// A valid PNG signature, a header chunk that claims the size, and the first two
// bytes of pixel data.
std::vector<std::uint8_t> png_header_claiming(std::uint32_t width, std::uint32_t height);
std::string base64(const std::vector<std::uint8_t>& bytes);
std::string as_text(const std::vector<std::uint8_t>& bytes);

// A document of one board "B" with one column "C" and one card of these blocks.
DocxExportDocument document_with(const nlohmann::json& blocks, nlohmann::json extra = nlohmann::json::object());

// The texts of the w:t elements under `node`, joined.
std::string text_of(pugi::xml_node node);
// The paragraphs of the body after the board and column headings.
std::vector<pugi::xml_node> card_paragraphs(const DocxModel& model);

}  // namespace tessmarch::docx_export::testing_fixtures

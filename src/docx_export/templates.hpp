// Page set-up and the typographic templates of the Word export. Sizes are in
// half-points, page measures in twentieths of a point, line spacing in 240ths of a
// line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessmarch::docx_export {

struct PageSetup {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t margin = 1440;  // top, left, bottom and right
  std::uint32_t header = 851;
  std::uint32_t footer = 992;
  // The text width in pixels at 96 per inch: the widest a picture is shown.
  std::uint32_t picture_width = 0;
};

// US Letter for "letter" in any ASCII case; A4 for anything else or nothing.
PageSetup page_setup(const std::optional<std::string>& page_size);

struct DocxTemplate {
  std::string_view name;
  std::string_view font;
  std::uint32_t body_size = 0;
  std::uint32_t title_size = 0;
  std::array<std::uint32_t, 6> heading_sizes{};
  std::optional<std::string_view> heading_colour;
  bool centred = false;  // title and headings
  std::optional<std::uint32_t> line_spacing;
};

// Chosen by exact name; "clean_pdf" for any other name or none.
const DocxTemplate& template_named(const std::optional<std::string>& name);

// A paragraph style as the styles part declares it.
struct ParagraphStyle {
  std::string id{};
  std::string name{};
  std::optional<std::string_view> font{};
  std::optional<std::uint32_t> size{};
  bool bold = false;
  bool italic = false;
  bool centred = false;
  std::optional<std::string_view> colour{};
  std::optional<std::uint32_t> left_indent{};
  std::optional<std::uint32_t> line_spacing{};
};

// "Heading{n}" for a level 1 to 6 (clamped) in the template's font and sizes.
ParagraphStyle heading_style(int level, const DocxTemplate& tpl);
// Every paragraph style in the order the styles part lists them: Title, Heading1 to
// Heading6, CodeBlock, Quote, CardMeta.
std::array<ParagraphStyle, 10> paragraph_styles(const DocxTemplate& tpl);

}  // namespace tessmarch::docx_export

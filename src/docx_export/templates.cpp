/*
 * Holds the page sizes and template settings of the export and derives paragraph styles from them.
 * A template is looked up by name and passed to paragraph_styles, which asks heading_style for the
 * six headings. Unknown names fall back to a default, so a lookup has no failure to report.
 */
#include "docx_export/templates.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace tessmarch::docx_export {

namespace {

// The first entry is the fallback of template_named, so it must stay first. The last column is
// line spacing: 480 is double, 360 one and a half.
constexpr DocxTemplate kTemplates[] = {
    {"clean_pdf", "Georgia", 22, 56, {36, 30, 26, 24, 22, 22}, std::nullopt, false, std::nullopt},
    {"research_dossier", "Arial", 20, 44, {32, 26, 24, 22, 20, 20}, "0F766E", false, std::nullopt},
    {"manuscript", "Courier New", 24, 28, {26, 24, 24, 24, 24, 24}, std::nullopt, true, 480},
    {"publisher_handoff", "Times New Roman", 24, 40, {28, 26, 24, 24, 24, 24}, std::nullopt, true, 360},
};

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  // Unlike std::tolower, this does not depend on the locale.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
           return lower(x) == lower(y);
         });
}

}  // namespace

PageSetup page_setup(const std::optional<std::string>& page_size) {
  // The picture width follows from the page: Letter leaves 12240 - 2 * 1440 = 9360 twentieths of a
  // point, 6.5 inches or 624 pixels; A4 leaves 9026, about 602.
  if (page_size && equals_ignoring_ascii_case(*page_size, "letter"))
    return {.width = 12240, .height = 15840, .picture_width = 624};
  return {.width = 11906, .height = 16838, .picture_width = 602};
}

const DocxTemplate& template_named(const std::optional<std::string>& name) {
  for (const auto& tpl : kTemplates)
    if (name && *name == tpl.name) return tpl;
  return kTemplates[0];
}

ParagraphStyle heading_style(int level, const DocxTemplate& tpl) {
  // Level 0 gives Heading1 and 9 gives Heading6, which also keeps the index into the sizes in
  // range.
  const int n = std::clamp(level, 1, 6);
  return {.id = fmt::format("Heading{}", n),
          .name = fmt::format("Heading {}", n),
          .font = tpl.font,
          .size = tpl.heading_sizes[static_cast<std::size_t>(n - 1)],
          .bold = true,
          .centred = tpl.centred,
          .colour = tpl.heading_colour};
}

std::array<ParagraphStyle, 10> paragraph_styles(const DocxTemplate& tpl) {
  return {{
      {.id = "Title", .name = "Title", .font = tpl.font, .size = tpl.title_size, .bold = true, .centred = tpl.centred},
      heading_style(1, tpl),
      heading_style(2, tpl),
      heading_style(3, tpl),
      heading_style(4, tpl),
      heading_style(5, tpl),
      heading_style(6, tpl),
      // Code stays single-spaced in the double-spaced templates too.
      {.id = "CodeBlock", .name = "Code Block", .font = "Courier New", .size = 18, .line_spacing = 240},
      {.id = "Quote", .name = "Quote", .italic = true, .left_indent = 540},
      {.id = "CardMeta", .name = "Card Meta", .size = 16, .colour = "888888"},
  }};
}

}  // namespace tessmarch::docx_export

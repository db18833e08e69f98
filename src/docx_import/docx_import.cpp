/*
 * Converts the bytes of a Word package into Markdown and warnings. convert_docx extracts and
 * parses the main part, BodyReader walks the body into a list of blocks, and push_block renders
 * each one. The reader carries the level of the last list item from block to block, so the walk
 * has to follow document order, and each block that is not a list item resets that level. An
 * unreadable package ends in an error, while a body without content still succeeds, with a
 * warning.
 */
#include "docx_import/docx_import.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

#include <fmt/format.h>

#include "docx_import/blocks.hpp"
#include "docx_import/docx_package.hpp"
#include "docx_import/inline_markdown.hpp"
#include "docx_import/text_trim.hpp"
#include "docx_import/wordml.hpp"

namespace tessmarch::docx_import {

namespace {

std::optional<int> outline_heading(const pugi::xml_node& properties) {
  auto outline = child(properties, "outlineLvl");
  if (!outline) return std::nullopt;
  int value = attribute(outline, "val").as_int(-1);
  // Outline levels count from 0, so 0 becomes heading 1 and 5 becomes heading 6. Larger values, or
  // a missing val read as -1, leave the decision to the style.
  if (value >= 0 && value <= 5) return value + 1;
  return std::nullopt;
}

// "Heading1", "heading 1" and the German "Überschrift1" name heading styles.
std::optional<int> style_heading(const pugi::xml_node& properties) {
  auto style = child(properties, "pStyle");
  if (!style) return std::nullopt;
  std::string key;
  for (char c : std::string_view(attribute(style, "val").value())) {
    auto byte = static_cast<unsigned char>(c);
    // Dropping spaces and non-ASCII bytes turns "Überschrift 1" into "berschrift1", which is why
    // the name compared below lacks its first letter.
    if (byte < 0x80 && std::isalnum(byte)) key += static_cast<char>(std::tolower(byte));
  }
  for (int level = 1; level <= 6; ++level) {
    if (key == fmt::format("heading{}", level) || key == fmt::format("berschrift{}", level)) return level;
  }
  return std::nullopt;
}

class BodyReader {
 public:
  void read(const pugi::xml_node& container, int depth) {
    for (auto node : container.children()) {
      if (is(node, "p")) {
        paragraph(node, depth);
      } else if (is(node, "tbl")) {
        // Even a table that yields no rows ends the list before it.
        list_level_ = -1;
        if (depth + 1 > kMaxNesting) {
          flattened(node);
          continue;
        }
        auto rows = table_cells(node, depth);
        if (!rows.empty()) blocks_.push_back(Table{std::move(rows)});
      } else if (is(node, "sdt") || is(node, "customXml")) {
        // Content controls hold ordinary body content; dropping them would lose words.
        auto content = is(node, "sdt") ? child(node, "sdtContent") : node;
        if (!content) continue;
        if (depth + 1 > kMaxNesting) flattened(content);
        else read(content, depth + 1);
      }
    }
  }

  std::vector<Block> take() { return std::move(blocks_); }

 private:
  void flattened(const pugi::xml_node& node) {
    auto text = trim(escape_text(flat_text(node)));
    if (text.empty()) return;
    list_level_ = -1;
    blocks_.push_back(Paragraph{escape_line_starts(text)});
  }

  void paragraph(const pugi::xml_node& node, int depth) {
    auto text = trim(paragraph_markdown(node, depth));
    // Returns before list_level_ changes, so an empty paragraph between two items does not end
    // their list.
    if (text.empty()) return;
    text = escape_line_starts(text);
    auto properties = child(node, "pPr");
    // Headings are tested before numbering, so a numbered heading stays a heading.
    if (auto level = outline_heading(properties)) return heading(*level, std::move(text));
    if (auto level = style_heading(properties)) return heading(*level, std::move(text));
    if (auto numbering = child(properties, "numPr")) {
      // With no item before it, list_level_ is -1 and an item lands on 0 whatever its ilvl; after
      // an item on level 0, an ilvl of 3 becomes 1.
      int level = std::max(0, attribute(child(numbering, "ilvl"), "val").as_int(0));
      // A deeper jump would indent the item into a code block.
      level = std::min(level, list_level_ + 1);
      // Keeps the capped level, not the one in the file, so the next item is measured against the
      // indent really written.
      list_level_ = level;
      blocks_.push_back(ListItem{level, std::move(text)});
      return;
    }
    list_level_ = -1;
    blocks_.push_back(Paragraph{std::move(text)});
  }

  void heading(int level, std::string text) {
    list_level_ = -1;
    blocks_.push_back(Heading{level, std::move(text)});
  }

  std::vector<Block> blocks_;
  int list_level_ = -1;
};

}  // namespace

void to_json(nlohmann::ordered_json& j, const DocxImportResult& result) {
  j = nlohmann::ordered_json::object();
  j["markdown"] = result.markdown;
  j["warnings"] = result.warnings;
}

Result<DocxImportResult> convert_docx(std::string_view package_bytes) {
  auto xml = read_main_part(package_bytes);
  if (!xml) return Error(fmt::format("DOCX parse failed: {}", xml.error().message));
  pugi::xml_document doc;
  if (auto parsed = parse_part(xml.value(), doc); !parsed)
    return Error(fmt::format("DOCX parse failed: {}", parsed.error().message));
  auto body = child(doc.document_element(), "body");
  if (!is(doc.document_element(), "document") || !body)
    return Error("DOCX parse failed: the main part holds no document body");

  BodyReader reader;
  reader.read(body, 0);
  DocxImportResult result;
  auto blocks = reader.take();
  if (blocks.empty()) result.warnings.push_back(kNoBodyContent);
  for (const auto& block : blocks) {
    auto markdown = push_block(block);
    if (!markdown || markdown->empty()) continue;
    // Tests the text so far, not the block's index, so a skipped block leaves no extra blank line.
    if (!result.markdown.empty()) result.markdown += "\n\n";
    result.markdown += *markdown;
  }
  return result;
}

}  // namespace tessmarch::docx_import

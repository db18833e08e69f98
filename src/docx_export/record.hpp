// The record the interface builds for a Word export: title, page and template
// choices, and boards -> columns -> cards -> typed blocks -> runs, already flattened.
// Read strictly: every field typed, required fields enforced, unknown keys ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessmarch::docx_export {

struct DocxExportRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  bool code = false;
  bool strike = false;
  std::optional<std::string> link;
};
using Runs = std::vector<DocxExportRun>;

struct HeadingBlock {
  std::uint8_t level = 0;
  Runs runs;
};
struct ParagraphBlock {
  Runs runs;
};
struct ListItemBlock {
  bool ordered = false;
  std::uint8_t level = 0;  // 0 is the outermost level
  std::optional<std::uint64_t> list_id;
  Runs runs;
};
struct CodeBlock {
  std::string text;
};
struct QuoteBlock {
  Runs runs;
};
struct DocxExportTableRow {
  bool header = false;
  std::vector<Runs> cells;  // a cell is one paragraph of runs
};
struct TableBlock {
  std::vector<DocxExportTableRow> rows;
};
struct ImageBlock {
  std::optional<std::string> path;
  std::optional<std::string> data_base64;  // wins over `path`
  std::optional<std::uint32_t> width_px;
  std::optional<std::uint32_t> height_px;
  std::optional<std::string> alt;
};

// Tagged by the key `type` in the same object; the alternatives are in the order
// of their tag names.
using DocxExportBlock =
    std::variant<HeadingBlock, ParagraphBlock, ListItemBlock, CodeBlock, QuoteBlock, TableBlock, ImageBlock>;

struct DocxExportCard {
  std::optional<std::string> meta;
  std::vector<DocxExportBlock> blocks;
};
struct DocxExportColumn {
  std::string name;
  std::vector<DocxExportCard> cards;
};
struct DocxExportBoard {
  std::string name;
  std::vector<DocxExportColumn> columns;
};
struct DocxExportDocument {
  std::string title;  // empty: no page header and no title paragraph
  std::optional<std::string> date;
  std::optional<std::string> page_size;
  std::optional<std::string> template_name;
  std::vector<DocxExportBoard> boards;
};

// Each reader accepts the record's object form and its positional array form and
// throws std::invalid_argument with the reader's message ("missing field `text`",
// "invalid length 0, expected struct DocxExportRun with 6 elements", ...).
void from_json(const nlohmann::json& j, DocxExportRun& run);
void from_json(const nlohmann::json& j, DocxExportBlock& block);
void from_json(const nlohmann::json& j, DocxExportTableRow& row);
void from_json(const nlohmann::json& j, DocxExportCard& card);
void from_json(const nlohmann::json& j, DocxExportColumn& column);
void from_json(const nlohmann::json& j, DocxExportBoard& board);
void from_json(const nlohmann::json& j, DocxExportDocument& document);

}  // namespace tessmarch::docx_export

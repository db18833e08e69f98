/*
 * Turns table elements into rows of cell text, and finished blocks into Markdown. table_cells and
 * cell_text reach each other through append_cell_contents, so a table inside a cell is first
 * rendered as a complete pipe table and then treated as text of the outer cell. The depth passed
 * along grows with each nested table or content control; past kMaxNesting the rest of that subtree
 * is reduced to its words. Pipes and line breaks are fitted to a cell in table_markdown, not while
 * the rows are collected.
 */
#include "docx_import/blocks.hpp"

#include <algorithm>

#include "docx_import/inline_markdown.hpp"
#include "docx_import/text_trim.hpp"
#include "docx_import/wordml.hpp"

namespace tessmarch::docx_import {

namespace {

void append_cell_contents(const pugi::xml_node& container, int depth, std::vector<std::string>& parts) {
  for (auto content : container.children()) {
    if (is(content, "sdt")) {
      auto inner = child(content, "sdtContent");
      if (!inner) continue;
      if (depth + 1 > kMaxNesting) {
        // flat_text returns raw words, so they are escaped here; paragraph_markdown escapes
        // ordinary content itself.
        if (auto text = trim(escape_text(flat_text(inner))); !text.empty()) parts.push_back(text);
      } else {
        append_cell_contents(inner, depth + 1, parts);
      }
    } else if (auto text = cell_text(content, depth)) {
      parts.push_back(std::move(*text));
    }
  }
}

// A pipe not already escaped by the run text gets its backslash.
std::string escape_pipes(std::string_view text) {
  std::string out;
  std::size_t backslashes = 0;
  for (char c : text) {
    if (c == '|' && backslashes % 2 == 0) out += '\\';
    // An odd count means the pipe is already escaped. After one backslash it is left alone; after
    // two, which read as one literal backslash, it gets its own.
    backslashes = c == '\\' ? backslashes + 1 : 0;
    out += c;
  }
  return out;
}

std::string cell_markdown(std::string_view text) {
  std::string escaped = escape_pipes(text);
  std::string out;
  for (char c : escaped) {
    // A row of a pipe table has to stay on one line.
    if (c == '\n') out += "<br>";
    else out += c;
  }
  return trim(out);
}

std::string row_line(const std::vector<std::string>& cells) {
  std::string line = "| ";
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i) line += " | ";
    line += cells[i];
  }
  return line + " |";
}

}  // namespace

std::optional<std::string> cell_text(const pugi::xml_node& content, int depth) {
  if (is(content, "p")) {
    auto text = trim(paragraph_markdown(content, depth));
    if (text.empty()) return std::nullopt;
    return text;
  }
  if (is(content, "tbl")) {
    if (depth + 1 > kMaxNesting) {
      auto text = trim(escape_text(flat_text(content)));
      if (text.empty()) return std::nullopt;
      return text;
    }
    auto markdown = table_markdown(table_cells(content, depth + 1));
    if (markdown.empty()) return std::nullopt;
    return markdown;
  }
  return std::nullopt;
}

Rows table_cells(const pugi::xml_node& table, int depth) {
  Rows rows;
  for (auto row : table.children()) {
    if (!is(row, "tr")) continue;
    std::vector<std::string> cells;
    bool any = false;
    for (auto cell : row.children()) {
      if (!is(cell, "tc")) continue;
      std::vector<std::string> parts;
      append_cell_contents(cell, depth, parts);
      std::string text;
      for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) text += "<br>";
        text += parts[i];
      }
      if (!trim(text).empty()) any = true;
      cells.push_back(std::move(text));
    }
    // Rows without text are dropped, but an empty cell in a kept row stays, so the cells after it
    // keep their column.
    if (any) rows.push_back(std::move(cells));
  }
  return rows;
}

std::string table_markdown(const Rows& rows) {
  if (rows.empty()) return {};
  std::size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.size());
  if (width == 0) return {};
  std::vector<std::string> lines;
  for (const auto& row : rows) {
    std::vector<std::string> cells;
    // Short rows are filled up to the widest: with rows of 3 and 1 cells, the second gets two
    // empty ones.
    for (std::size_t i = 0; i < width; ++i) cells.push_back(i < row.size() ? cell_markdown(row[i]) : std::string());
    lines.push_back(row_line(cells));
  }
  // Markdown recognises a pipe table by this line under the header. Position 1 is valid because
  // empty input has already returned.
  lines.insert(lines.begin() + 1, row_line(std::vector<std::string>(width, "---")));
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}

std::optional<std::string> push_block(const Block& block) {
  if (const auto* heading = std::get_if<Heading>(&block)) {
    // Levels outside 1 to 6 move to the nearest bound, so 9 gives six marks.
    return std::string(static_cast<std::size_t>(std::clamp(heading->level, 1, 6)), '#') + " " + heading->text;
  }
  if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
    auto text = trim(paragraph->text);
    if (text.empty()) return std::nullopt;
    return text;
  }
  if (const auto* item = std::get_if<ListItem>(&block)) {
    std::string indent;
    for (int i = 0; i < item->level; ++i) indent += "  ";
    return indent + "- " + item->text;
  }
  auto markdown = table_markdown(std::get<Table>(block).rows);
  if (markdown.empty()) return std::nullopt;
  return markdown;
}

}  // namespace tessmarch::docx_import

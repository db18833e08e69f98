// The blocks a Word body becomes, and their Markdown.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <pugixml.hpp>

namespace tessmarch::docx_import {

struct Heading {
  int level;
  std::string text;
};
struct Paragraph {
  std::string text;
};
struct ListItem {
  int level;
  std::string text;
};
using Rows = std::vector<std::vector<std::string>>;
struct Table {
  Rows rows;
};
using Block = std::variant<Heading, Paragraph, ListItem, Table>;

// The cell texts of each row that holds any text.
Rows table_cells(const pugi::xml_node& table, int depth = 0);

// A paragraph's trimmed inline Markdown or a nested table's Markdown; nothing when empty.
std::optional<std::string> cell_text(const pugi::xml_node& content, int depth = 0);

// A pipe table whose first row is the header.
std::string table_markdown(const Rows& rows);

std::optional<std::string> push_block(const Block& block);

}  // namespace tessmarch::docx_import

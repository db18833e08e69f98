// A paragraph's runs as inline Markdown of the card dialect: the words, emphasis,
// strike-through and raised or lowered text; nothing else of the layout.
#pragma once

#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace tessmarch::docx_import {

// Below this many nested containers the walk stops building structure and keeps the words.
inline constexpr int kMaxNesting = 32;

// The inline Markdown of a paragraph's children (field instructions and deletions left out,
// neighbouring runs of the same look joined before they are wrapped).
std::string paragraph_markdown(const pugi::xml_node& paragraph, int depth = 0);

// One run on its own.
std::string run_markdown(const pugi::xml_node& run);

// `open` + text + `close`, with the text's leading and trailing white space kept outside.
std::string wrap_markers(std::string_view text, std::string_view open, std::string_view close);

// Backslashes before what the card dialect reads as syntax anywhere in a line.
std::string escape_text(std::string_view text);

// Backslashes before what starts a block at the beginning of a line: # > - + and "1.".
std::string escape_line_starts(std::string_view text);

// Every text of `node`'s subtree in order, unescaped, skipping deletions and field
// instructions; no recursion, so nesting of any depth is safe.
std::string flat_text(const pugi::xml_node& node);

}  // namespace tessmarch::docx_import

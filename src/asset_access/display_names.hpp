// The rule that makes a name as the user typed it safe to be a folder name,
// shared with the interface.
#pragma once

#include <string>
#include <string_view>

namespace tessmarch::asset_access {

inline constexpr char kUntitledDocument[] = "Untitled Document";
inline constexpr char kUntitledBoard[] = "Untitled Board";

// Trimmed of Unicode white space; `"` `*` `/` `:` `<` `>` `?` `\` `|` and the
// controls U+0000 to U+001F become "-"; trailing "." and " " go; `fallback` when
// nothing is left.
std::string sanitize_display_name(std::string_view name, std::string_view fallback);

}  // namespace tessmarch::asset_access

// An HTML export: the page and its stylesheet side by side, the stylesheet named
// after the page.
#pragma once

#include <filesystem>

#include "platform/files/file_system.hpp"
#include "platform/result.hpp"

namespace tessmarch::export_files {

inline constexpr char kNotHtml[] = "HTML export path must end in .html";
inline constexpr char kWriteFailed[] = "write_file_content failed for {}: {}";

// The stylesheet beside a page whose last component ends in ".html" (any ASCII
// case) after a name of its own; nothing for any other path ("report.htm",
// ".html", "..html").
std::optional<std::filesystem::path> stylesheet_path(const std::filesystem::path& page);

// Writes the stylesheet first and the page after it, each replacing an existing
// file in one step: a failed stylesheet leaves no page, a failed page leaves the
// stylesheet. Answers the stylesheet's path. Errors: kNotHtml, kWriteFailed.
Result<std::filesystem::path> write_html_bundle(const std::filesystem::path& page, std::string_view html,
                                                std::string_view css,
                                                files::FileSystem& fs = files::real_file_system());

}  // namespace tessmarch::export_files

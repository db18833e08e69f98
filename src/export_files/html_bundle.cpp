/*
 * Derives the stylesheet's path from the page's name and writes both files through the given file
 * system. The name is checked before the first write, so a refused page leaves nothing on disk.
 */
#include "export_files/html_bundle.hpp"

#include <fmt/format.h>

#include "document_io/file_content.hpp"

namespace tessmarch::export_files {

std::optional<std::filesystem::path> stylesheet_path(const std::filesystem::path& page) {
  const std::string name = page.filename().string();
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  // A stem of dots alone ("", ".", "..") is no name of its own.
  if (name.find_first_not_of('.') >= dot) return std::nullopt;
  // A name that ends in its dot, such as "page.", gives an empty extension here, which the length
  // check refuses.
  const std::string_view extension = std::string_view(name).substr(dot + 1);
  if (extension.size() != 4) return std::nullopt;
  constexpr std::string_view kHtml = "html";
  for (std::size_t i = 0; i < 4; ++i) {
    char c = extension[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kHtml[i]) return std::nullopt;
  }
  // Only the part after the last dot changes: "out/a.b.HTML" gives "out/a.b.css".
  return page.parent_path() / (name.substr(0, dot) + ".css");
}

Result<std::filesystem::path> write_html_bundle(const std::filesystem::path& page, std::string_view html,
                                                std::string_view css, files::FileSystem& fs) {
  auto stylesheet = stylesheet_path(page);
  if (!stylesheet) return Error(kNotHtml);
  // The message names the file that failed, since either write can end the export.
  if (auto written = document_io::write_file_content(*stylesheet, css, fs); !written)
    return Error(fmt::format(kWriteFailed, stylesheet->string(), written.error().message));
  if (auto written = document_io::write_file_content(page, html, fs); !written)
    return Error(fmt::format(kWriteFailed, page.string(), written.error().message));
  return *stylesheet;
}

}  // namespace tessmarch::export_files

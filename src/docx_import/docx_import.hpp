// A Word file read as Markdown: headings, paragraphs, list items and tables with simple
// emphasis; layout, images, link targets, comments and deleted text are left behind.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/files/file_system.hpp"
#include "platform/result.hpp"

namespace tessmarch::docx_import {

inline constexpr char kNoBodyContent[] = "No readable DOCX body content was found.";

struct DocxImportResult {
  std::string markdown;  // blocks joined by one blank line, no trailing newline
  std::vector<std::string> warnings;
};

void to_json(nlohmann::ordered_json& j, const DocxImportResult& result);

// The package bytes as Markdown; a package that cannot be read answers "DOCX parse failed: ...".
Result<DocxImportResult> convert_docx(std::string_view package_bytes);

// Reads and converts the file at `path`.
Result<DocxImportResult> read_docx_import(const std::filesystem::path& path,
                                          files::FileSystem& fs = files::real_file_system());

}  // namespace tessmarch::docx_import

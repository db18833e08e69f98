// The interface files compiled into the program: one Brotli-compressed row per
// file, found by exact path, with the content-security hashes of the scripts.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/shell/app_context.hpp"

namespace tessmarch::embedded_files {

struct EmbeddedRow {
  std::string_view path;        // "/index.html", "/assets/index-C0xcdLii.js"
  std::string_view compressed;  // Brotli, 22-bit window
};

// Rows are sorted by path, byte for byte, so that a lookup is one binary search.
struct EmbeddedTable {
  std::span<const EmbeddedRow> rows;
  // "'sha256-<Base64>'" for every script file, sorted, duplicates kept.
  std::span<const std::string_view> csp_source_hashes;
};

// The decompressed content of the file at exactly `path`, in a new buffer the
// caller owns; nothing when the path is absent or its data do not decompress.
// Safe from any thread.
std::optional<std::string> lookup_embedded_file(const EmbeddedTable& table, std::string_view path);

// The record start-up hands to the context build.
shell::EmbeddedFiles shell_files(const EmbeddedTable& table);

}  // namespace tessmarch::embedded_files

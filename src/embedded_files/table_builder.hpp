// Build-time half of the embedded files: collect the interface build's output,
// compress every file on its own and write the table as C++ source plus one blob.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace tessmarch::embedded_files {

struct SourceFile {
  std::string path;  // "/assets/x.js": relative to the folder, leading "/", "/" between folders
  std::string content;
};

// Every regular file below `folder`, sorted by path byte for byte. Fails when the
// folder cannot be read or holds no "/index.html".
Result<std::vector<SourceFile>> collect_interface_files(const std::filesystem::path& folder);

// Brotli with a 22-bit window; `quality` 0 to 11.
std::string compress_for_table(std::string_view content, int quality);

// "'sha256-" + Base64 of the SHA-256 of `content` + "'".
std::string csp_source_hash(std::string_view content);

// The hash of every script file (".js", ".mjs"), sorted; equal files give equal rows.
std::vector<std::string> csp_source_hashes(const std::vector<SourceFile>& files);

struct GeneratedTable {
  std::string source;  // C++ defining `interface_table()`
  std::string blob;    // the compressed rows, back to back, included by the source
};

// `blob_path` is where the caller writes `blob`; the source includes it by that
// absolute path. Compression runs on `threads` threads.
GeneratedTable generate_table(const std::vector<SourceFile>& files, const std::filesystem::path& blob_path,
                              int quality, unsigned threads);

}  // namespace tessmarch::embedded_files

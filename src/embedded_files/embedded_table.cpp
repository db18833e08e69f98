/*
 * Finds a file's row by binary search and inflates its Brotli data into a fresh string on each
 * lookup, keeping no cache between calls. The shell gets this lookup as a callback, together with
 * the script hashes and the row count. That callback refers to the table instead of copying it, so
 * the table must outlive the record built from it.
 */
#include "embedded_files/embedded_table.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>

#include <brotli/decode.h>

namespace tessmarch::embedded_files {

namespace {

std::optional<std::string> decompress(std::string_view compressed) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return std::nullopt;
  std::string out;
  // Starts at the compressed size and grows as the stream needs.
  out.resize(std::max<std::size_t>(compressed.size(), 64));
  // Kept as an offset because resizing may move the buffer; the output pointer is rebuilt from it
  // on each round.
  std::size_t produced = 0;
  auto next_in = reinterpret_cast<const std::uint8_t*>(compressed.data());
  std::size_t available_in = compressed.size();
  for (;;) {
    auto next_out = reinterpret_cast<std::uint8_t*>(out.data()) + produced;
    std::size_t available_out = out.size() - produced;
    auto result = BrotliDecoderDecompressStream(state.get(), &available_in, &next_in, &available_out,
                                                &next_out, nullptr);
    produced = out.size() - available_out;
    if (result == BROTLI_DECODER_RESULT_SUCCESS) {
      // Bytes after the end of the stream mean the row is damaged.
      if (available_in != 0) return std::nullopt;
      out.resize(produced);
      return out;
    }
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
      // Doubling keeps the rounds few: 100 compressed bytes that inflate to 350 pass through
      // buffers of 100, 200 and 400 bytes.
      out.resize(out.size() * 2);
      continue;
    }
    return std::nullopt;  // an error, or a stream that stops short
  }
}

}  // namespace

std::optional<std::string> lookup_embedded_file(const EmbeddedTable& table, std::string_view path) {
  auto it = std::lower_bound(table.rows.begin(), table.rows.end(), path,
                             [](const EmbeddedRow& row, std::string_view p) { return row.path < p; });
  // The search yields the first row not below `path`, which may be another file's.
  if (it == table.rows.end() || it->path != path) return std::nullopt;
  return decompress(it->compressed);
}

shell::EmbeddedFiles shell_files(const EmbeddedTable& table) {
  shell::EmbeddedFiles files;
  files.lookup = [&table](std::string_view path) { return lookup_embedded_file(table, path); };
  files.csp_source_hashes.assign(table.csp_source_hashes.begin(), table.csp_source_hashes.end());
  files.count = table.rows.size();
  return files;
}

}  // namespace tessmarch::embedded_files

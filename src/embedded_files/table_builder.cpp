#include "embedded_files/table_builder.hpp"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

#include <brotli/encode.h>
#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

namespace tessmarch::embedded_files {

namespace {

constexpr int kWindowBits = 22;

Result<std::string> read_whole_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error(fmt::format("cannot read {}", path.string()));
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return Error(fmt::format("cannot read {}", path.string()));
  return std::move(content).str();
}

bool is_script(std::string_view path) { return path.ends_with(".js") || path.ends_with(".mjs"); }

// A C++ string literal of arbitrary bytes; octal escapes keep every byte exact.
std::string cpp_literal(std::string_view bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    bool plain = c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?';
    if (plain) out.push_back(static_cast<char>(c));
    else out += fmt::format("\\{:03o}", c);
  }
  out += "\"";
  return out;
}

// The blob's path inside an assembler string inside a C++ string literal.
std::string asm_quoted_path(const std::filesystem::path& path) {
  std::string out;
  for (char c : path.string()) {
    if (c == '"' || c == '\\') out += "\\\\\\";
    out.push_back(c);
  }
  return out;
}

}  // namespace

Result<std::vector<SourceFile>> collect_interface_files(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    return Error(fmt::format("{} is not a folder: build the interface first (cd web && npm run build)",
                             folder.string()));
  std::vector<SourceFile> files;
  std::filesystem::recursive_directory_iterator it(folder, ec), end;
  if (ec) return Error(fmt::format("cannot list {}: {}", folder.string(), ec.message()));
  for (; it != end; it.increment(ec)) {
    if (ec) return Error(fmt::format("cannot list {}: {}", folder.string(), ec.message()));
    if (!it->is_regular_file(ec)) continue;
    auto content = read_whole_file(it->path());
    if (!content) return content.error();
    auto relative = std::filesystem::relative(it->path(), folder, ec).generic_string();
    if (ec) return Error(fmt::format("cannot place {}: {}", it->path().string(), ec.message()));
    files.push_back({"/" + relative, std::move(*content)});
  }
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  bool has_entry = std::any_of(files.begin(), files.end(), [](const auto& f) { return f.path == "/index.html"; });
  if (!has_entry)
    return Error(fmt::format("{} has no index.html: build the interface first (cd web && npm run build)",
                             folder.string()));
  return files;
}

std::string compress_for_table(std::string_view content, int quality) {
  std::string out(BrotliEncoderMaxCompressedSize(content.size()), '\0');
  if (out.empty()) out.resize(content.size() + 1024);
  std::size_t size = out.size();
  bool done = BrotliEncoderCompress(quality, kWindowBits, BROTLI_MODE_GENERIC, content.size(),
                                    reinterpret_cast<const std::uint8_t*>(content.data()), &size,
                                    reinterpret_cast<std::uint8_t*>(out.data()));
  // Only an output buffer that is too small fails, and the bound above rules that out.
  if (!done) std::abort();
  out.resize(size);
  return out;
}

std::string csp_source_hash(std::string_view content) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(content.data()), content.size(), digest);
  unsigned char encoded[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
  int length = EVP_EncodeBlock(encoded, digest, SHA256_DIGEST_LENGTH);
  return "'sha256-" + std::string(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(length)) + "'";
}

std::vector<std::string> csp_source_hashes(const std::vector<SourceFile>& files) {
  std::vector<std::string> hashes;
  for (const auto& file : files)
    if (is_script(file.path)) hashes.push_back(csp_source_hash(file.content));
  std::sort(hashes.begin(), hashes.end());
  return hashes;
}

GeneratedTable generate_table(const std::vector<SourceFile>& files, const std::filesystem::path& blob_path,
                              int quality, unsigned threads) {
  std::vector<std::string> compressed(files.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < files.size(); i = next++) compressed[i] = compress_for_table(files[i].content, quality);
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < std::max(1u, threads); ++t) pool.emplace_back(work);
  work();
  for (auto& thread : pool) thread.join();

  GeneratedTable table;
  std::string rows;
  for (std::size_t i = 0; i < files.size(); ++i) {
    rows += fmt::format("    {{{}, {}, {}}},\n", cpp_literal(files[i].path), table.blob.size(), compressed[i].size());
    table.blob += compressed[i];
  }
  std::string hashes;
  for (const auto& hash : csp_source_hashes(files)) hashes += fmt::format("    {},\n", cpp_literal(hash));

  table.source = fmt::format(
      R"(// Generated from the interface build when the program is built; do not edit.
#include <cstddef>
#include <string_view>

#include "embedded_files/interface_files.hpp"

// The compressed rows stay in the program's read-only data, never on disk.
__asm__(
    ".section .rodata.tessmarch_interface,\"a\",@progbits\n"
    ".balign 16\n"
    ".globl tessmarch_interface_blob\n"
    ".hidden tessmarch_interface_blob\n"
    ".type tessmarch_interface_blob, @object\n"
    "tessmarch_interface_blob:\n"
    ".incbin \"{}\"\n"
    ".byte 0\n"
    ".previous\n");

extern "C" const char tessmarch_interface_blob[];

namespace tessmarch::embedded_files {{

namespace {{

struct RowSpan {{
  std::string_view path;
  std::size_t offset;
  std::size_t size;
}};

// Sorted by path, byte for byte.
constexpr RowSpan kRows[] = {{
{}}};

constexpr std::string_view kCspSourceHashes[] = {{
{}    ""}};

}}  // namespace

const EmbeddedTable& interface_table() {{
  static const auto rows = [] {{
    std::array<EmbeddedRow, std::size(kRows)> out{{}};
    for (std::size_t i = 0; i < std::size(kRows); ++i)
      out[i] = {{kRows[i].path, std::string_view(tessmarch_interface_blob + kRows[i].offset, kRows[i].size)}};
    return out;
  }}();
  static const EmbeddedTable table{{rows, std::span(kCspSourceHashes, std::size(kCspSourceHashes) - 1)}};
  return table;
}}

}}  // namespace tessmarch::embedded_files
)",
      asm_quoted_path(blob_path), rows, hashes);
  return table;
}

}  // namespace tessmarch::embedded_files

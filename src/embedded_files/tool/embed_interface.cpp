// Turns the interface build's output folder into the embedded file table:
//   embed_interface <folder> <table.cpp> <table.bin> [quality]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "embedded_files/table_builder.hpp"

namespace {

bool same_content(const std::filesystem::path& path, const std::string& content) {
  std::error_code ec;
  if (std::filesystem::file_size(path, ec) != content.size() || ec) return false;
  std::ifstream in(path, std::ios::binary);
  std::string existing(content.size(), '\0');
  in.read(existing.data(), static_cast<std::streamsize>(existing.size()));
  return in && existing == content;
}

// A file whose content is already right is left alone, so that an interface build
// with the same output compiles and links nothing again.
bool write_file(const std::filesystem::path& path, const std::string& content) {
  if (same_content(path, content)) return true;
  auto temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: %s <folder> <table.cpp> <table.bin> [quality]\n", argv[0]);
    return 2;
  }
  int quality = argc == 5 ? std::atoi(argv[4]) : 11;
  auto files = tessmarch::embedded_files::collect_interface_files(argv[1]);
  if (!files) {
    std::fprintf(stderr, "embed_interface: %s\n", files.error().message.c_str());
    return 1;
  }
  std::filesystem::path blob_path = std::filesystem::absolute(argv[3]);
  auto table = tessmarch::embedded_files::generate_table(*files, blob_path, quality,
                                                         std::max(1u, std::thread::hardware_concurrency()));
  // The blob first: the source that includes it must never be newer than it.
  if (!write_file(blob_path, table.blob) || !write_file(argv[2], table.source)) {
    std::fprintf(stderr, "embed_interface: cannot write the table\n");
    return 1;
  }
  std::printf("embedded %zu interface files, %zu compressed bytes\n", files->size(), table.blob.size());
  return 0;
}

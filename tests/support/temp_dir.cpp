/*
 * Makes a uniquely named folder under the system's temporary directory, writes and reads files
 * relative to it as raw bytes, and deletes the whole tree on destruction.
 */
#include "support/temp_dir.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tessmarch::testing_support {

TempDir::TempDir() {
  auto pattern = (std::filesystem::temp_directory_path() / "tessmarch-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real path only after this call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
}

TempDir::~TempDir() {
  // With ec, remove_all reports a failure there instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

std::filesystem::path TempDir::write(std::string_view relative, std::string_view content) const {
  auto target = path(relative);
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return target;
}

std::string TempDir::read(std::string_view relative) const {
  std::ifstream in(path(relative), std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace tessmarch::testing_support

// A temporary folder removed with its contents at the end of a test.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tessmarch::testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path path(std::string_view relative) const { return root_ / relative; }
  // Writes a file, making its folders.
  std::filesystem::path write(std::string_view relative, std::string_view content) const;
  std::string read(std::string_view relative) const;

 private:
  std::filesystem::path root_;
};

}  // namespace tessmarch::testing_support

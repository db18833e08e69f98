// Any bytes as a Word package: the converter answers Markdown or an error, never crashes.
// Input not starting as a zip archive is taken as the document part itself and packed, so
// the fuzzer reaches the XML walk without first forging checksums.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <zip.h>

#include "docx_import/docx_import.hpp"

namespace {

std::string packed(std::string_view document) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* sink = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(sink);
  zip_t* archive = zip_open_from_source(sink, ZIP_TRUNCATE, &error);
  std::string bytes;
  if (archive) {
    zip_file_add(archive, "word/document.xml", zip_source_buffer(archive, document.data(), document.size(), 0), 0);
    if (zip_close(archive) == 0 && zip_source_open(sink) == 0) {
      zip_source_seek(sink, 0, SEEK_END);
      bytes.resize(static_cast<std::size_t>(zip_source_tell(sink)));
      zip_source_seek(sink, 0, SEEK_SET);
      zip_source_read(sink, bytes.data(), bytes.size());
      zip_source_close(sink);
    }
  }
  zip_source_free(sink);
  zip_error_fini(&error);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string package = input.starts_with("PK") ? std::string(input) : packed(input);
  auto result = tessmarch::docx_import::convert_docx(package);
  static_cast<void>(result);
  return 0;
}

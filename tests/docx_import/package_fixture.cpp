/*
 * Builds Word packages in memory as byte strings, without touching the disk. The helpers nest:
 * run() makes text for paragraph(), whose result goes into package_with_body(), which adds the
 * fixed parts and hands all three to package_with_parts() for zipping. XML is joined as plain text
 * and never checked, so a test can also make malformed documents.
 */
#include "docx_import/package_fixture.hpp"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <zip.h>

namespace tessmarch::docx_import::testing {

namespace {

constexpr char kContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)";
constexpr char kRels[] =
    R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)";

}  // namespace

std::string package_with_parts(const std::vector<std::pair<std::string, std::string>>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* sink = zip_source_buffer_create(nullptr, 0, 0, &error);
  // Closing the archive gives up its reference to the sink. The extra reference taken here keeps
  // the buffer alive so that the finished bytes can be read back, and zip_source_free releases it
  // at the end.
  zip_source_keep(sink);
  zip_t* archive = zip_open_from_source(sink, ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("zip_open_from_source");
  for (const auto& [name, content] : parts) {
    // The zero tells libzip not to free the data. It is read when the archive is closed, so
    // `parts` has to stay unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    // With the overwrite flag a repeated name replaces the earlier entry instead of failing.
    if (zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) throw std::runtime_error("zip_file_add");
  }
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close");
  zip_source_open(sink);
  // The position at the end is the archive's size; the source is then rewound for the read.
  zip_source_seek(sink, 0, SEEK_END);
  auto size = zip_source_tell(sink);
  zip_source_seek(sink, 0, SEEK_SET);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  zip_source_read(sink, bytes.data(), static_cast<zip_uint64_t>(size));
  zip_source_close(sink);
  zip_source_free(sink);
  return bytes;
}

std::string package_with_body(const std::string& body) {
  std::string document =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" +
      body + "</w:body></w:document>";
  return package_with_parts({{"[Content_Types].xml", kContentTypes}, {"_rels/.rels", kRels}, {"word/document.xml", document}});
}

std::string paragraph(const std::string& inner, const std::string& properties) {
  return "<w:p>" + (properties.empty() ? "" : "<w:pPr>" + properties + "</w:pPr>") + inner + "</w:p>";
}

// The text goes in unescaped, so a caller writes an ampersand as &amp;. The space attribute keeps
// blanks at either end of the text, which a reader may otherwise drop.
std::string run(const std::string& text, const std::string& properties) {
  return "<w:r>" + (properties.empty() ? "" : "<w:rPr>" + properties + "</w:rPr>") +
         R"(<w:t xml:space="preserve">)" + text + "</w:t></w:r>";
}

}  // namespace tessmarch::docx_import::testing

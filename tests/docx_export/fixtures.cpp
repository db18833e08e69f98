/*
 * Makes the test pictures, wraps blocks in a document record and reads text and paragraphs back
 * out of a built model. Ordinary pictures come from real encoders, while the PNG that only claims
 * its size is assembled byte by byte with correct checksums, so no buffer of that size is needed.
 * card_paragraphs() counts on the single board and column that document_with() writes before the
 * blocks.
 */
#include "fixtures.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <array>
#include <stdexcept>

#include "platform/images/image_codec.hpp"

namespace tessmarch::docx_export::testing_fixtures {

namespace {

// The checksum PNG puts after each chunk. Starting from all ones and inverting the result at the
// end are both part of its definition.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xffffffffu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1u) is all ones when the lowest bit is set and zero when it is not, so the
    // polynomial is applied only in the first case, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xffffffffu;
}

// Highest byte first, as PNG stores its numbers: 13 becomes 0, 0, 0, 13.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace

std::vector<std::uint8_t> png_bytes(std::uint32_t width, std::uint32_t height) {
  auto png = images::encode_png(images::solid_image({width, height}));
  if (!png) throw std::runtime_error(png.error().message);
  return *png;
}

std::vector<std::uint8_t> jpeg_bytes(std::uint32_t width, std::uint32_t height) {
  // Made without alpha, which JPEG cannot store; the last byte of the fill colour has no effect
  // here.
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, static_cast<int>(width), static_cast<int>(height));
  gdk_pixbuf_fill(pixbuf, 0x336699ffu);
  gchar* buffer = nullptr;
  gsize length = 0;
  gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &length, "jpeg", nullptr, nullptr);
  g_object_unref(pixbuf);
  // Copied before the buffer is released; GLib allocated it, so it has to go back through g_free.
  std::vector<std::uint8_t> out(reinterpret_cast<std::uint8_t*>(buffer), reinterpret_cast<std::uint8_t*>(buffer) + length);
  g_free(buffer);
  return out;
}

std::vector<std::uint8_t> png_header_claiming(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The length counts only the chunk's data: four bytes each for width and height and five single
  // ones.
  put32(out, 13);
  // Remembers where the chunk type begins, because the checksum covers type and data but not the
  // length before them: 4 + 13 = 17 bytes here.
  const std::size_t chunk = out.size();
  for (char c : std::string_view("IHDR")) out.push_back(static_cast<std::uint8_t>(c));
  put32(out, width);
  put32(out, height);
  for (int b : {8, 6, 0, 0, 0}) out.push_back(static_cast<std::uint8_t>(b));  // 8-bit RGBA, no interlace
  put32(out, crc32(out.data() + chunk, out.size() - chunk));
  // The start of the pixel data: decoders tell the size once they reach it.
  put32(out, 2);
  const std::size_t data = out.size();
  for (int b : {int{'I'}, int{'D'}, int{'A'}, int{'T'}, 0x78, 0x9c}) out.push_back(static_cast<std::uint8_t>(b));
  put32(out, crc32(out.data() + data, out.size() - data));
  return out;
}

std::string base64(const std::vector<std::uint8_t>& bytes) {
  gchar* encoded = g_base64_encode(bytes.data(), bytes.size());
  std::string out(encoded);
  g_free(encoded);
  return out;
}

std::string as_text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

DocxExportDocument document_with(const nlohmann::json& blocks, nlohmann::json extra) {
  nlohmann::json document = {
      {"title", "Title"},
      {"boards", {{{"name", "B"}, {"columns", {{{"name", "C"}, {"cards", {{{"blocks", blocks}}}}}}}}}}};
  // Replaces whole top-level keys and does not merge inside them, so "boards" in `extra` discards
  // the blocks.
  document.update(extra);
  return document.get<DocxExportDocument>();
}

std::string text_of(pugi::xml_node node) {
  std::string out;
  for (auto t : node.select_nodes(".//w:t")) out += t.node().text().get();
  return out;
}

// Collects all body children between the column heading and the section properties, tables
// included.
std::vector<pugi::xml_node> card_paragraphs(const DocxModel& model) {
  std::vector<pugi::xml_node> out;
  bool after_column = false;
  for (auto node : model.document.child("w:document").child("w:body").children()) {
    const std::string name = node.name();
    if (name == "w:sectPr") break;
    // Tested before the flag is set below, which keeps the column heading itself out of the
    // result.
    if (after_column) out.push_back(node);
    // The board's name is a Heading1, so the first Heading2 is the column's. A level 2 heading
    // among the blocks comes after it and is collected like any other paragraph.
    if (std::string(node.child("w:pPr").child("w:pStyle").attribute("w:val").value()) == "Heading2" && !after_column)
      after_column = true;
  }
  return out;
}

}  // namespace tessmarch::docx_export::testing_fixtures

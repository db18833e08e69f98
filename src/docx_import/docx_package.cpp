/*
 * Pulls the main document XML out of a ZIP archive held in memory, using libzip. read_main_part
 * opens the archive, asks main_part_name which entry to take and inflates that entry with
 * read_entry. parse_part serves both the relationships part here and convert_docx, which parses
 * the XML it gets back. Archive and file handles belong to a unique_ptr, so early returns release
 * them.
 */
#include "docx_import/docx_package.hpp"

#include <memory>
#include <optional>

#include <fmt/format.h>
#include <zip.h>

namespace tessmarch::docx_import {

namespace {

constexpr char kDefaultMainPart[] = "word/document.xml";
constexpr char kOfficeDocumentType[] = "/officeDocument";

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Copies the message before zip_error_fini frees what the error holds. The caller's error is
// finished afterwards and must not be used again.
std::string zip_error_text(zip_error_t* error) {
  std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  return text;
}

Result<Archive> open_archive(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the buffer with the caller: libzip neither copies nor frees it, so the bytes must
  // outlive the returned archive.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) return Error(zip_error_text(&error));
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!archive) {
    // After a failed open the source still belongs to this function; after a successful one the
    // archive owns it.
    zip_source_free(source);
    return Error(zip_error_text(&error));
  }
  zip_error_fini(&error);
  return Archive(archive);
}

// An entry's bytes, refused when its stated or actual inflated size passes `limit`.
Result<std::string> read_entry(zip_t* archive, const std::string& name, std::size_t limit) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat(archive, name.c_str(), 0, &stat) != 0) return Error(fmt::format("missing part {}", name));
  if ((stat.valid & ZIP_STAT_SIZE) && stat.size > limit)
    return Error(fmt::format("part {} is larger than {} bytes", name, limit));
  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen(archive, name.c_str(), 0));
  if (!file) return Error(zip_strerror(archive));
  std::string out;
  char buffer[1 << 16];
  // The stated size can lie; the limit holds for what actually inflates.
  for (;;) {
    zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
    if (got < 0) return Error(zip_file_strerror(file.get()));
    if (got == 0) break;
    // Tested before appending, so out never grows past limit.
    if (out.size() + static_cast<std::size_t>(got) > limit)
      return Error(fmt::format("part {} is larger than {} bytes", name, limit));
    out.append(buffer, static_cast<std::size_t>(got));
  }
  return out;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The main part named by the package relationships, else the usual name.
std::string main_part_name(zip_t* archive) {
  // A relationships part that is missing, over 1 MiB or malformed is no error here: the usual name
  // is tried instead.
  auto rels = read_entry(archive, "_rels/.rels", 1u << 20);
  if (!rels) return kDefaultMainPart;
  pugi::xml_document doc;
  if (!parse_part(rels.value(), doc)) return kDefaultMainPart;
  for (auto rel : doc.document_element().children()) {
    std::string_view type = rel.attribute("Type").as_string();
    std::string_view target = rel.attribute("Target").as_string();
    // The type is a URI whose base differs between transitional and strict files, so just its
    // ending is compared. The first match decides. Its leading slashes go because ZIP entry names
    // have none.
    if (!ends_with(type, kOfficeDocumentType) || target.empty()) continue;
    while (!target.empty() && target.front() == '/') target.remove_prefix(1);
    if (target.find("..") != std::string_view::npos) return kDefaultMainPart;
    return std::string(target);
  }
  return kDefaultMainPart;
}

}  // namespace

Result<std::string> read_main_part(std::string_view package_bytes, std::size_t limit) {
  auto archive = open_archive(package_bytes);
  if (!archive) return std::move(archive).error();
  return read_entry(archive.value().get(), main_part_name(archive.value().get()), limit);
}

Result<bool> parse_part(const std::string& xml, pugi::xml_document& into) {
  // Word never writes a DOCTYPE; one here could only be there to expand entities.
  if (xml.find("<!DOCTYPE") != std::string::npos) return Error("a DOCTYPE is not allowed in a Word part");
  // parse_ws_pcdata_single keeps white space that is an element's whole content. Without it a run
  // holding a single space would lose it, and two words would join.
  auto parsed = into.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (!parsed) return Error(fmt::format("{} at offset {}", parsed.description(), parsed.offset));
  return true;
}

}  // namespace tessmarch::docx_import

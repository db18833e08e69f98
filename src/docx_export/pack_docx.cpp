/*
 * Serialises the parts of a Word model to strings and zips them in memory. The content type list
 * and the two relationship parts are built here, while the other XML parts come ready-made in the
 * model. The strings are all collected before the archive opens, then added with the pictures, and
 * the bytes are taken once the archive has closed. ZipBuffer wraps the libzip handles and needs
 * its calls in the order open, add, finish. The first failure ends the packing and is returned as
 * an Error.
 */
#include "docx_export/pack_docx.hpp"

#include <memory>
#include <string_view>

#include <zip.h>

namespace tessmarch::docx_export {

namespace {

constexpr char kContentTypesNs[] = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr char kRelationshipsNs[] = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr char kWordMl[] = "application/vnd.openxmlformats-officedocument.wordprocessingml.";

// Pugixml may hand over a document in several pieces, so each call appends.
struct StringWriter final : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// The declaration is appended before the root because XML allows it only at the very start. The
// returned node is a handle into `doc` and is valid only while `doc` lives.
pugi::xml_node declared_root(pugi::xml_document& doc, const char* name, const char* ns) {
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
  auto node = doc.append_child(name);
  node.append_attribute("xmlns") = ns;
  return node;
}

std::string content_types(const DocxModel& model) {
  pugi::xml_document doc;
  auto types = declared_root(doc, "Types", kContentTypesNs);
  auto add_default = [&](const char* extension, const char* type) {
    auto d = types.append_child("Default");
    d.append_attribute("Extension") = extension;
    d.append_attribute("ContentType") = type;
  };
  add_default("rels", "application/vnd.openxmlformats-package.relationships+xml");
  add_default("xml", "application/xml");
  add_default("png", "image/png");
  auto add_override = [&](const char* part, std::string_view kind) {
    auto o = types.append_child("Override");
    o.append_attribute("PartName") = part;
    o.append_attribute("ContentType") = (std::string(kWordMl) + std::string(kind)).c_str();
  };
  add_override("/word/document.xml", "document.main+xml");
  add_override("/word/styles.xml", "styles+xml");
  add_override("/word/numbering.xml", "numbering+xml");
  // Must follow the same condition as pack_docx, or the list would name a part the package does
  // not hold.
  if (model.has_header) add_override("/word/header1.xml", "header+xml");
  add_override("/word/footer1.xml", "footer+xml");
  return xml_part(doc);
}

std::string relationships(const std::vector<Relationship>& list) {
  pugi::xml_document doc;
  auto rels = declared_root(doc, "Relationships", kRelationshipsNs);
  for (const auto& r : list) {
    auto node = rels.append_child("Relationship");
    node.append_attribute("Id") = r.id.c_str();
    node.append_attribute("Type") = r.type.c_str();
    node.append_attribute("Target") = r.target.c_str();
    // Without this attribute a target is taken as a part inside the package, so a web link needs
    // it.
    if (r.external) node.append_attribute("TargetMode") = "External";
  }
  return xml_part(doc);
}

std::string zip_message(zip_error_t* error) { return zip_error_strerror(error); }

class ZipBuffer {
 public:
  ZipBuffer() { zip_error_init(&error_); }
  // The archive is discarded first, since it holds its own reference to the source; the free then
  // drops the one kept by open.
  ~ZipBuffer() {
    if (archive_) zip_discard(archive_);
    if (source_) zip_source_free(source_);
    zip_error_fini(&error_);
  }
  ZipBuffer(const ZipBuffer&) = delete;
  ZipBuffer& operator=(const ZipBuffer&) = delete;

  Result<void> open() {
    source_ = zip_source_buffer_create(nullptr, 0, 0, &error_);
    if (!source_) return Error(zip_message(&error_));
    // The archive frees its source when it closes; the bytes are read from it after.
    zip_source_keep(source_);
    archive_ = zip_open_from_source(source_, ZIP_TRUNCATE, &error_);
    if (!archive_) return Error(zip_message(&error_));
    return ok();
  }

  // `data` must live until `finish`.
  Result<void> add(const char* name, std::string_view data, bool deflate) {
    // The last argument, 0, leaves ownership of the bytes with the caller, so libzip neither
    // copies nor frees them.
    auto* source = zip_source_buffer(archive_, data.data(), data.size(), 0);
    if (!source) return Error(zip_strerror(archive_));
    const auto index = zip_file_add(archive_, name, source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      // The archive takes the source over only when the add succeeds, so here it must be freed by
      // hand.
      zip_source_free(source);
      return Error(zip_strerror(archive_));
    }
    if (zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 deflate ? 6 : 0) != 0)
      return Error(zip_strerror(archive_));
    return ok();
  }

  Result<std::vector<std::uint8_t>> finish() {
    // On failure the archive stays open, so its error text can still be read and the destructor
    // discards it.
    if (zip_close(archive_) != 0) return Error(zip_strerror(archive_));
    // A successful close has freed the handle; without this the destructor would discard it again.
    archive_ = nullptr;
    zip_stat_t stat;
    if (zip_source_open(source_) != 0) return Error(zip_error_strerror(zip_source_error(source_)));
    zip_stat_init(&stat);
    if (zip_source_stat(source_, &stat) != 0) {
      zip_source_close(source_);
      return Error(zip_error_strerror(zip_source_error(source_)));
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stat.size));
    const auto read = zip_source_read(source_, bytes.data(), bytes.size());
    zip_source_close(source_);
    // A short read counts as a failure, so no truncated package is returned.
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
      return Error(zip_error_strerror(zip_source_error(source_)));
    return bytes;
  }

 private:
  zip_error_t error_;
  zip_source_t* source_ = nullptr;
  zip_t* archive_ = nullptr;
};

}  // namespace

std::string xml_part(const pugi::xml_document& part) {
  StringWriter writer;
  part.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
  // A member of a local is not moved implicitly; a plain return would copy the text.
  return std::move(writer.out);
}

Result<std::vector<std::uint8_t>> pack_docx(const DocxModel& model) {
  // Serialised first: the ZIP writer reads them only when it closes.
  std::vector<std::pair<std::string, std::string>> parts;
  parts.emplace_back("[Content_Types].xml", content_types(model));
  parts.emplace_back("_rels/.rels",
                     relationships({{"rId1",
                                     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                                     "officeDocument",
                                     "word/document.xml", false}}));
  parts.emplace_back("word/document.xml", xml_part(model.document));
  parts.emplace_back("word/_rels/document.xml.rels", relationships(model.relationships));
  parts.emplace_back("word/styles.xml", xml_part(model.styles));
  parts.emplace_back("word/numbering.xml", xml_part(model.numbering));
  if (model.has_header) parts.emplace_back("word/header1.xml", xml_part(model.header));
  parts.emplace_back("word/footer1.xml", xml_part(model.footer));

  // Declared after `parts`, so on an early return the archive goes before the strings it points
  // to.
  ZipBuffer zip;
  if (auto opened = zip.open(); !opened) return opened.error();
  for (const auto& [name, content] : parts)
    if (auto added = zip.add(name.c_str(), content, true); !added) return added.error();
  for (const auto& media : model.media) {
    // The content type list covers pictures only through the extension png, so the name has to end
    // in it.
    const auto name = "word/media/" + media.name;
    std::string_view bytes(reinterpret_cast<const char*>(media.png.data()), media.png.size());
    // Already compressed.
    if (auto added = zip.add(name.c_str(), bytes, false); !added) return added.error();
  }
  return zip.finish();
}

}  // namespace tessmarch::docx_export

// A Word document before it is packed: the XML parts, the main part's
// relationships and the pictures. Made by build_docx, packed by pack_docx.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace tessmarch::docx_export {

struct Relationship {
  std::string id;
  std::string type;  // the relationship type URI
  std::string target;
  bool external = false;
};

struct MediaPart {
  std::string name;  // under word/media/
  std::vector<std::uint8_t> png;
};

struct DocxModel {
  pugi::xml_document document;
  pugi::xml_document styles;
  pugi::xml_document numbering;
  pugi::xml_document footer;
  bool has_header = false;
  pugi::xml_document header;
  std::vector<Relationship> relationships;
  std::vector<MediaPart> media;
  // Hyperlink relationship ids only have to be distinct within the package.
  std::uint64_t next_hyperlink = 0;
};

}  // namespace tessmarch::docx_export

// Word packages made in the test: a document part around a body, zipped with the parts a
// reader looks for first.
#pragma once

#include <string>
#include <vector>

namespace tessmarch::docx_import::testing {

// `body` is the XML inside <w:body>.
std::string package_with_body(const std::string& body);

// A package of the given parts, names and contents as written.
std::string package_with_parts(const std::vector<std::pair<std::string, std::string>>& parts);

// Shorthands for the XML of a body.
std::string paragraph(const std::string& inner, const std::string& properties = "");
std::string run(const std::string& text, const std::string& properties = "");

}  // namespace tessmarch::docx_import::testing

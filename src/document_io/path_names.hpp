// The pieces of a path the document commands name things after: the last name, its
// stem and extension, and the folder that holds it, all taken lexically.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tessmarch::document_io {

// The last component that is a name; trailing separators and "." components do
// not count. None for a root, an empty path or a final "..".
std::optional<std::string> file_name_of(const std::filesystem::path& path);

// The name without its last extension: everything before the last ".", unless
// that "." is the first character (".notes" is all stem). None without a name.
std::optional<std::string> file_stem_of(const std::filesystem::path& path);

// The text after the last "." of the name ("" for a name ending in "."); none when
// the name has no "." other than a first one.
std::optional<std::string> file_extension_of(const std::filesystem::path& path);

// The path without its last component. None for a root or an empty path; a bare
// name has the empty path as its parent.
std::optional<std::filesystem::path> lexical_parent(const std::filesystem::path& path);

}  // namespace tessmarch::document_io

// The file path an `asset` URL names: the URL's path, one leading "/" removed and
// percent-decoded. Host and query are ignored; the query only gives a changed file
// a new URL.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace tessmarch::asset_protocol {

// The HTTP status a refused path is answered with: 400 when the decoded bytes are
// not UTF-8, 403 when the path is empty, relative, holds a NUL or a ".." part.
struct PathRefusal {
  int status;
};

std::variant<std::string, PathRefusal> requested_file_path(std::string_view uri);

// "%" followed by two hexadecimal digits becomes that byte; any other "%" stays.
std::string percent_decode(std::string_view text);

bool is_valid_utf8(std::string_view bytes);

}  // namespace tessmarch::asset_protocol

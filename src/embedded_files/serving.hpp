// How a request to the application's origin is answered from the embedded files:
// the path rules, the fallback order and the content types.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessmarch::embedded_files {

using FileLookup = std::function<std::optional<std::string>(std::string_view path)>;

struct ServedFile {
  std::string path;  // the table path that answered, e.g. "/index.html"
  std::string content;
};

// The request's path and query (everything after the host) reduced to the form
// the lookup starts from: without query and fragment, without one trailing "/",
// percent-decoded as UTF-8 with replacement characters.
std::string decoded_request_path(std::string_view path_and_query);

// Tries "/p", "/p.html", "/p/index.html" and last the entry page "/index.html";
// an empty path means "index.html". Nothing only when even the entry page is
// missing, which a built table never is.
std::optional<ServedFile> serve_embedded(const FileLookup& lookup, std::string_view path_and_query);

// The Content-Type of a served file, by its extension; module scripts and
// module workers must be a JavaScript type or the webview refuses them.
std::string_view mime_type_for(std::string_view path);

}  // namespace tessmarch::embedded_files

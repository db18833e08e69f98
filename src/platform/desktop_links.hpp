// Handing web links to the desktop's browser and showing files in its file
// manager, through the launcher seam so that tests start nothing.
#pragma once

#include <string>
#include <string_view>

#include "platform/launcher.hpp"
#include "platform/result.hpp"

namespace tessmarch::platform {

inline constexpr char kUrlEmpty[] = "URL cannot be empty";
inline constexpr char kUrlSchemeNotSupported[] = "Only http and https URLs are supported";
inline constexpr char kUrlInvalidCharacters[] = "URL contains invalid whitespace or control characters";
inline constexpr char kFileDoesNotExist[] = "File does not exist";
inline constexpr char kPathNotAbsolute[] = "Path to reveal must be absolute";

// The URL without surrounding white space, when it is an http or https link
// (lower-case scheme) holding no white space or control character.
Result<std::string> validate_external_url(std::string_view text);

// Opens a valid link with the desktop's default handler (xdg-open). Errors: the
// validation texts, "Failed to launch xdg-open: {}", "xdg-open exited with status {}".
Result<void> open_external_url(Launcher& launcher, std::string_view url);

// Shows an existing file or folder selected in the file manager. The path must be
// absolute; one that names nothing (or holds a NUL byte) is "File does not exist".
Result<void> reveal_path(Launcher& launcher, std::string_view path);

}  // namespace tessmarch::platform

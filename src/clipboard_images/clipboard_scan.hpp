// Finding an image on the clipboard: image data first (PNG, JPEG, TIFF, in that
// order), else a file URL or a data URL inside its text types.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "clipboard_images/normalize.hpp"
#include "platform/result.hpp"
#include "platform/shell/shell.hpp"

namespace tessmarch::clipboard_images {

inline constexpr char kFailedToReadImageFile[] = "Failed to read clipboard image file {}: {}";

// The image in a text: a file URL naming an image file (read and normalised), or
// else the first "data:image/…;base64," payload. Nothing when the text holds
// neither, or its payload is not valid Base64; an unreadable image file or bytes
// that do not decode are failures.
std::optional<Result<ClipboardImage>> image_from_text(std::string_view text);

// Reads the shell's clipboard target by target, on the main thread, and answers
// once: the image, nothing, or the failure that ended the scan.
using ClipboardImageReply = std::function<void(Result<std::optional<ClipboardImage>>)>;
void read_clipboard_image(shell::Shell& shell, ClipboardImageReply done);

}  // namespace tessmarch::clipboard_images

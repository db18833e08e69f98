// Whether the asset-protocol scope lets a requested path be served, judged with
// symbolic links resolved, as containment is judged elsewhere: a link inside a
// granted folder cannot serve a file outside it.
#pragma once

#include <filesystem>
#include <optional>
#include <variant>

#include "platform/files/file_system.hpp"
#include "platform/shell/access_scopes.hpp"

namespace tessmarch::asset_protocol {

struct OutOfScope {};

// The path to open when the scope allows it; OutOfScope when it does not; the
// failure met while resolving. The path must be granted exactly or lie in a granted
// folder; when it lies in granted folders, its resolved form must also lie in one
// of their resolved forms. Below the folder without a link on the way, the path
// lies in the folder whatever the folder resolves to, and is answered as it is;
// otherwise it is answered with its links resolved. A path that does not exist is
// judged by its name alone; opening it then fails as "not found". When the walk
// below the folder already read the path's own metadata (links followed, as none
// lay on the way), it is left in `metadata`, so the caller need not read it again.
std::variant<std::filesystem::path, OutOfScope, files::IoError> resolve_in_scope(
    const shell::AccessScope& scope, const std::filesystem::path& requested, files::FileSystem& fs,
    std::optional<files::FileStat>* metadata = nullptr);

}  // namespace tessmarch::asset_protocol

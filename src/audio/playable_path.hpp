// Which files a cue may be played from: regular files the interface was given
// access to, through the asset protocol's scope or the file facility's, as a
// prepared asset is. Judged before the audio thread opens anything.
#pragma once

#include <string>

#include "platform/files/file_system.hpp"
#include "platform/result.hpp"
#include "platform/shell/access_scopes.hpp"

namespace tessmarch::audio {

inline constexpr char kOutsideScopes[] = "not within the files this window may read";
inline constexpr char kNotRegularFile[] = "not a regular file";

// Errors are "open {path}: {reason}", the path as given.
Result<void> check_playable_path(const shell::AccessScopes& scopes, const std::string& path, files::FileSystem& fs);

}  // namespace tessmarch::audio

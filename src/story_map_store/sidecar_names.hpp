// Names of the files made beside a side file. Temporary and recovery names draw
// from one process-wide counter and carry the process id, so no two collide.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>

namespace tessmarch::story_map_store {

extern std::atomic<std::uint64_t> TEMP_COUNTER;

// `target` + ".{pid}.{n}.tmp"
std::filesystem::path temporary_path(const std::filesystem::path& target);
// `sidecar` + ".recovered-{pid}-{n}"
std::filesystem::path recovery_path(const std::filesystem::path& sidecar);

}  // namespace tessmarch::story_map_store

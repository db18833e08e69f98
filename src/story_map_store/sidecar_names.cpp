/*
 * Builds sibling names by appending a suffix to the full path text, so a new file lands in the
 * same directory as the one it belongs to.
 */
#include "story_map_store/sidecar_names.hpp"

#include <unistd.h>

#include <fmt/format.h>

namespace tessmarch::story_map_store {

std::atomic<std::uint64_t> TEMP_COUNTER{0};

namespace {

std::filesystem::path with_suffix(const std::filesystem::path& path, const std::string& suffix) {
  // The extension stays in place: appending ".7.0.tmp" to a.json gives a.json.7.0.tmp, where
  // replacing the extension would lose ".json".
  return std::filesystem::path(path.native() + suffix);
}

}  // namespace

std::filesystem::path temporary_path(const std::filesystem::path& target) {
  const auto n = TEMP_COUNTER.fetch_add(1, std::memory_order_seq_cst);
  return with_suffix(target, fmt::format(".{}.{}.tmp", ::getpid(), n));
}

std::filesystem::path recovery_path(const std::filesystem::path& sidecar) {
  const auto n = TEMP_COUNTER.fetch_add(1, std::memory_order_seq_cst);
  return with_suffix(sidecar, fmt::format(".recovered-{}-{}", ::getpid(), n));
}

}  // namespace tessmarch::story_map_store

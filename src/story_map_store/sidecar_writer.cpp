#include "story_map_store/sidecar_writer.hpp"

#include "story_map_store/local_files.hpp"
#include "story_map_store/sidecar_names.hpp"
#include "story_map_store/sidecar_path.hpp"

namespace tessmarch::story_map_store {

Guarded<std::monostate> WRITE_LOCK;

namespace {

enum class Decision { kWrite, kUnchanged, kConflict };

// A side file that is there but holds what no reader takes (too large, not UTF-8).
bool is_unreadable_content(const Error& error) {
  return error.message == kSidecarTooLarge || error.message == kNotUtf8;
}

Decision decide(const std::optional<std::string>& current, const std::optional<std::string>& expected,
                std::string_view content) {
  if (!current) return expected ? Decision::kConflict : Decision::kWrite;
  if (!expected || *expected != *current) return Decision::kConflict;
  return content == *current ? Decision::kUnchanged : Decision::kWrite;
}

}  // namespace

Result<void> write_with(const std::filesystem::path& document_path, const std::optional<std::string>& expected,
                        std::string_view content, bool preserve, const SidecarIo& io) {
  auto outcome = WRITE_LOCK.with([&](std::monostate&) -> Result<void> {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(document_path, ec)) return Error(kDocumentUnavailable);
    if (content.size() > kMaxSidecarBytes) return Error(kSidecarTooLarge);

    const auto sidecar = story_map_sidecar_path(document_path);
    auto current = io.read(sidecar);
    if (!current) {
      // Such a file can only be replaced as a whole, by a caller that read nothing
      // and asks for the old bytes to be kept: they go to a recovery file first.
      if (!(preserve && !expected && is_unreadable_content(current.error()))) return current.error();
      if (auto kept = io.copy_new(sidecar, recovery_path(sidecar)); !kept) return kept.error();
      return io.replace(sidecar, content);
    }

    switch (decide(*current, expected, content)) {
      case Decision::kConflict: return Error(kChangedOnDisk);
      case Decision::kUnchanged: return ok();
      case Decision::kWrite: break;
    }
    if (preserve && *current) {
      if (auto kept = io.create_new(recovery_path(sidecar), **current); !kept) return kept.error();
    }
    return io.replace(sidecar, content);
  });
  if (!outcome) return outcome.error();
  return *outcome;
}

}  // namespace tessmarch::story_map_store

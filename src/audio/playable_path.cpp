/*
 * Answers whether a path may be played by judging its form first, then the access scopes, and the
 * file's kind last. The asset protocol's scope is asked before the file facility's, which may be
 * absent, and one that allows the path is enough. Each refusal goes through one helper that puts
 * the path before the reason.
 */
#include "audio/playable_path.hpp"

#include <fmt/format.h>

#include "asset_protocol/scope_check.hpp"

namespace tessmarch::audio {

namespace {

enum class Verdict { kAllowed, kOutside, kFailed };

Verdict judge(const shell::AccessScope& scope, const std::filesystem::path& path, files::FileSystem& fs,
              std::string& reason) {
  auto resolved = asset_protocol::resolve_in_scope(scope, path, fs);
  if (std::holds_alternative<asset_protocol::OutOfScope>(resolved)) return Verdict::kOutside;
  if (auto* error = std::get_if<files::IoError>(&resolved)) {
    reason = error->message;
    return Verdict::kFailed;
  }
  return Verdict::kAllowed;
}

}  // namespace

Result<void> check_playable_path(const shell::AccessScopes& scopes, const std::string& path, files::FileSystem& fs) {
  auto refuse = [&](std::string_view reason) { return Error(fmt::format("open {}: {}", path, reason)); };
  // A NUL would cut the name short where the system reads it.
  if (path.find('\0') != std::string::npos) return refuse(kOutsideScopes);
  std::filesystem::path target(path);
  if (!target.is_absolute()) return refuse(kOutsideScopes);

  std::string reason;
  auto verdict = judge(scopes.asset_protocol(), target, fs, reason);
  // Only an answer of outside leads on to the second scope; a failure in the first is final and
  // its reason is reported.
  if (verdict == Verdict::kOutside)
    if (const auto* file_access = scopes.file_access()) verdict = judge(*file_access, target, fs, reason);
  if (verdict == Verdict::kOutside) return refuse(kOutsideScopes);
  if (verdict == Verdict::kFailed) return refuse(reason);

  auto metadata = fs.stat(target, files::Follow::kLinks);
  if (!metadata) return refuse(metadata.error().message);
  if (metadata->kind != files::FileKind::kRegular) return refuse(kNotRegularFile);
  return ok();
}

}  // namespace tessmarch::audio

#include "asset_access/containment.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "document_io/detail/atomic_write.hpp"

namespace tessmarch::asset_access {

namespace fsys = std::filesystem;

namespace {

Result<fsys::path> canonical(const fsys::path& path, const char* failure) {
  std::error_code ec;
  auto resolved = fsys::canonical(path, ec);
  if (ec) return Error(failure + ec.message());
  return resolved;
}

bool starts_with_components(const fsys::path& path, const fsys::path& root) {
  auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return r == root.end();
}

}  // namespace

Result<void> verify_containment(const fsys::path& root, const fsys::path& candidate) {
  // The walk below climbs lexically, so ".." in a part that does not exist yet
  // would be judged by a folder it later climbs out of.
  for (const auto& part : candidate)
    if (part == "." || part == "..") return Error(kMustStayWithinAssetsDir);

  auto canonical_root = canonical(root, kAssetsDirUnavailable);
  if (!canonical_root) return canonical_root.error();

  // The nearest ancestor that exists, a link counting as existing.
  fsys::path probe = candidate;
  struct ::stat st {};
  while (::lstat(probe.c_str(), &st) != 0) {
    auto parent = probe.parent_path();
    if (parent == probe || parent.empty()) break;
    probe = parent;
  }
  // A dangling link would be written through to wherever it points.
  if (S_ISLNK(st.st_mode) && ::stat(probe.c_str(), &st) != 0)
    return Error(std::string(kFailedToResolveAssetPath) + std::strerror(errno));

  auto canonical_probe = canonical(probe, kFailedToResolveAssetPath);
  if (!canonical_probe) return canonical_probe.error();
  if (!starts_with_components(*canonical_probe, *canonical_root)) return Error(kEscapesAssetsDir);
  return ok();
}

Result<void> write_contained_file(const fsys::path& root, const fsys::path& candidate,
                                  std::span<const std::uint8_t> bytes, files::FileSystem& fs) {
  if (auto contained = verify_containment(root, candidate); !contained) return contained;
  std::span<const char> data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (auto written = document_io::detail::replace_file(fs, candidate, data, files::Follow::kNoLinks); !written)
    return files::to_error(written.error());
  return ok();
}

}  // namespace tessmarch::asset_access

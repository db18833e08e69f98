/*
 * Reads an image file for the export after checking its path against the access scope. The path is
 * resolved first, and the file is opened under the resolved name; type and size are then taken
 * from the open descriptor, so they describe the very file being read. Each failure gives nothing
 * rather than an error.
 */
#include "docx_export/image_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <variant>

#include "asset_protocol/scope_check.hpp"
#include "platform/files/file_system.hpp"

namespace tessmarch::docx_export {

namespace {

// Closes the descriptor on every return path; copying is off because two owners would close it
// twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> read_embeddable_image(const shell::AccessScope& scope,
                                                               const std::string& path) {
  if (path.empty()) return std::nullopt;
  auto judged = asset_protocol::resolve_in_scope(scope, path, files::real_file_system());
  const auto* target = std::get_if<std::filesystem::path>(&judged);
  if (!target) return std::nullopt;
  // Opened without waiting, so a FIFO put in the file's place cannot block; the
  // kind is judged on what was opened.
  Fd fd(::open(target->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  // Checked before the buffer is allocated, which bounds its size.
  if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > kMaxImageFileBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const auto got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    // A signal interrupted the read before any data came, so it is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;  // shrank while read
    filled += static_cast<std::size_t>(got);
  }
  // Cuts the unread tail, which would otherwise stay as zeros.
  bytes.resize(filled);
  return bytes;
}

}  // namespace tessmarch::docx_export

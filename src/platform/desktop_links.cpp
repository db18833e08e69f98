#include "platform/desktop_links.hpp"

#include <sys/stat.h>

#include <filesystem>

#include <fmt/format.h>

#include "platform/text/unicode_text.hpp"

namespace tessmarch::platform {

namespace {

constexpr char kOpener[] = "xdg-open";

bool is_refused_character(long cp) {
  // Bytes that are not UTF-8 are refused too: no browser would read them alike.
  if (cp < 0) return true;
  auto c = static_cast<char32_t>(cp);
  return c < 33 || (c >= 127 && c <= 159) || text::is_white_space(c);
}

}  // namespace

Result<std::string> validate_external_url(std::string_view text) {
  auto url = text::trim_white_space(text);
  if (url.empty()) return Error(kUrlEmpty);
  if (!url.starts_with("http://") && !url.starts_with("https://")) return Error(kUrlSchemeNotSupported);
  for (std::size_t pos = 0; pos < url.size();)
    if (is_refused_character(text::next_code_point(url, pos))) return Error(kUrlInvalidCharacters);
  return std::string(url);
}

Result<void> open_external_url(Launcher& launcher, std::string_view url) {
  auto valid = validate_external_url(url);
  if (!valid) return valid.error();
  // The link begins with "http", so the opener can never take it for an option.
  auto outcome = launcher.run({kOpener, *valid});
  if (outcome.launch_error) return Error(fmt::format("Failed to launch {}: {}", kOpener, *outcome.launch_error));
  if (outcome.exit_code != 0) return Error(fmt::format("{} exited with status {}", kOpener, outcome.exit_code));
  return ok();
}

Result<void> reveal_path(Launcher& launcher, std::string_view path) {
  // A NUL byte would cut the path short where the system reads it.
  if (path.find('\0') != std::string_view::npos) return Error(kFileDoesNotExist);
  std::filesystem::path target(path);
  if (!target.is_absolute()) return Error(kPathNotAbsolute);
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) return Error(kFileDoesNotExist);
  return reveal_in_file_manager(launcher, target);
}

}  // namespace tessmarch::platform

/*
 * Runs desktop programs as child processes and shows a path in the file manager by trying several
 * of them in turn. A path is first made absolute and normal, then encoded as a URI for the two
 * D-Bus calls, while the last attempt gets a plain folder path. Each attempt goes through the
 * launcher passed in and blocks until it returns, so the next one starts only after the previous
 * one has failed. Only the last attempt's failure reaches the caller.
 */
#include "platform/launcher.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

extern char** environ;

namespace tessmarch::platform {

namespace {

class SystemLauncher final : public Launcher {
 public:
  LaunchOutcome run(const std::vector<std::string>& argv) override {
    if (argv.empty()) return {std::string("no program given"), 0};
    // These pointers borrow the strings of `argv`, which outlives the call. The list must end in a
    // null pointer, hence the extra slot.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp runs the program itself: no shell sees the arguments.
    int rc = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) return {std::string(std::strerror(rc)), 0};
    int status = 0;
    // A signal handled by this process can interrupt the wait with EINTR; waiting again keeps the
    // child from being left unreaped.
    while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) return {std::string(std::strerror(errno)), 0};
    }
    if (WIFEXITED(status)) return {std::nullopt, WEXITSTATUS(status)};
    // A program ended by signal 9 gives 137.
    if (WIFSIGNALED(status)) return {std::nullopt, 128 + WTERMSIG(status)};
    return {std::nullopt, 1};
  }
};

bool unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

// The launch error is tested first because its outcome carries exit code 0, which would otherwise
// pass as success.
Result<void> outcome_of(const std::string& program, const LaunchOutcome& outcome) {
  if (outcome.launch_error) return Error(fmt::format("Failed to launch {}: {}", program, *outcome.launch_error));
  if (outcome.exit_code != 0) return Error(fmt::format("{} exited with status {}", program, outcome.exit_code));
  return ok();
}

}  // namespace

Launcher& system_launcher() {
  static SystemLauncher instance;
  return instance;
}

LaunchOutcome RecordingLauncher::run(const std::vector<std::string>& argv) {
  std::lock_guard lock(mutex_);
  runs_.push_back(argv);
  // The first match wins, so scripting a program twice leaves the earlier outcome in force.
  for (const auto& [program, outcome] : scripted_)
    if (!argv.empty() && argv[0] == program) return outcome;
  return {};
}

void RecordingLauncher::script(std::string program, LaunchOutcome outcome) {
  std::lock_guard lock(mutex_);
  scripted_.emplace_back(std::move(program), std::move(outcome));
}

std::vector<std::vector<std::string>> RecordingLauncher::runs() const {
  std::lock_guard lock(mutex_);
  return runs_;
}

std::string file_uri(const std::filesystem::path& absolute) {
  std::string out = "file://";
  // Bytes are taken as unsigned so that those above 0x7F format as two hex digits: a space becomes
  // %20, a UTF-8 "é" becomes %C3%A9.
  for (unsigned char c : absolute.native()) {
    if (unreserved(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out += fmt::format("%{:02X}", c);
    }
  }
  return out;
}

Result<void> reveal_in_file_manager(Launcher& launcher, const std::filesystem::path& path) {
  std::error_code ec;
  // A program given a relative path would resolve it against its own folder.
  auto absolute = std::filesystem::absolute(path, ec);
  if (ec) return Error(fmt::format("Cannot reveal {}: {}", path.string(), ec.message()));
  absolute = absolute.lexically_normal();
  // A trailing slash leaves an empty filename, so "/a/b/" becomes "/a/b" and names the folder
  // itself. The root stays as it is.
  if (!absolute.has_filename() && absolute != absolute.root_path()) absolute = absolute.parent_path();

  // The URI is percent-encoded, so it cannot close the quoted string of the
  // GVariant literal or be read as an option.
  const auto uri = file_uri(absolute);
  if (launcher.run({"gdbus", "call", "--session", "--dest", "org.freedesktop.FileManager1", "--object-path",
                    "/org/freedesktop/FileManager1", "--method", "org.freedesktop.FileManager1.ShowItems",
                    fmt::format("['{}']", uri), ""})
          .succeeded())
    return ok();
  // dbus-send splits an array at commas; a comma in the path arrives as %2C, so the array keeps
  // one element.
  if (launcher.run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.FileManager1",
                    "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
                    fmt::format("array:string:{}", uri), "string:"})
          .succeeded())
    return ok();

  std::filesystem::path folder = absolute;
  if (!std::filesystem::is_directory(absolute, ec)) folder = absolute.parent_path();
  // An absolute path starts with "/", so xdg-open never takes it for an option.
  const std::string program = "xdg-open";
  return outcome_of(program, launcher.run({program, folder.string()}));
}

}  // namespace tessmarch::platform

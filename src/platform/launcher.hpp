// Starting desktop programs (the file manager) with an argument vector, never
// through a shell, and waiting for them. Behind an interface so that tests record
// the programs instead of starting them.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.hpp"

namespace tessmarch::platform {

struct LaunchOutcome {
  // Set when the program could not be started (the system's text).
  std::optional<std::string> launch_error;
  // The exit code once it ran; a program ended by a signal counts as 128 + signal.
  int exit_code = 0;
  bool succeeded() const { return !launch_error && exit_code == 0; }
};

class Launcher {
 public:
  virtual ~Launcher() = default;
  // argv[0] is looked up in PATH; the program inherits standard input, output and
  // error, and the call waits for its end.
  virtual LaunchOutcome run(const std::vector<std::string>& argv) = 0;
};

// Starts real programs with posix_spawnp.
Launcher& system_launcher();

// Records every argument vector and answers scripted outcomes (success when none
// is scripted for the program). Starts nothing.
class RecordingLauncher final : public Launcher {
 public:
  LaunchOutcome run(const std::vector<std::string>& argv) override;
  void script(std::string program, LaunchOutcome outcome);
  std::vector<std::vector<std::string>> runs() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::vector<std::string>> runs_;
  std::vector<std::pair<std::string, LaunchOutcome>> scripted_;
};

// The `file://` URI of an absolute path, every byte outside the unreserved set and
// "/" percent-encoded.
std::string file_uri(const std::filesystem::path& absolute);

// Shows an existing file or folder selected in the desktop file manager: the
// FileManager1 D-Bus service through gdbus, else through dbus-send, else xdg-open
// on the folder itself (for a file: the folder holding it). A relative path is
// made absolute first. Errors: "Failed to launch {}: {}", "{} exited with status {}"
// for the last program tried.
Result<void> reveal_in_file_manager(Launcher& launcher, const std::filesystem::path& path);

}  // namespace tessmarch::platform

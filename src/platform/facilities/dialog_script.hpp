// The scripted answers of the dialog facility, for tests of the real program:
// when TESSMARCH_DIALOG_SCRIPT names a file, every dialog takes that file's next
// line as the user's answer instead of showing itself.
#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.hpp"

namespace tessmarch::facilities {

inline constexpr char kDialogScriptVariable[] = "TESSMARCH_DIALOG_SCRIPT";
inline constexpr char kCancelAnswer[] = "cancel";

// What one dialog answers: a path or button label, or nothing when cancelled.
using DialogAnswer = std::optional<std::string>;

class DialogScript {
 public:
  explicit DialogScript(std::filesystem::path file) : file_(std::move(file)) {}

  // The script named by the environment, or nothing when the variable is unset or
  // empty.
  static std::optional<DialogScript> from_environment();

  // The file is read again at every dialog, so a test may add lines while the
  // program runs. No line left (or no file): cancelled.
  std::optional<std::string> next_line();

  // An open, save or folder dialog: "cancel", or an absolute path.
  Result<DialogAnswer> next_path_answer();
  // A message dialog: "cancel", or the label of one of `buttons`.
  Result<DialogAnswer> next_button_answer(const std::vector<std::string>& buttons);

 private:
  std::filesystem::path file_;
  std::mutex mutex_;
  std::size_t used_ = 0;
};

// The lines of a script text: "\n" or "\r\n" ends a line, a last line needs no end.
std::vector<std::string> script_lines(std::string_view text);

}  // namespace tessmarch::facilities

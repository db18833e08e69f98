/*
 * Feeds dialogs from a text file, one line per dialog in file order. Both answer methods draw from
 * next_line(), which counts the lines handed out, and then check the line against what that kind
 * of dialog can return. A line that fails the check is used up all the same, so the next dialog
 * moves on to the following one.
 */
#include "platform/facilities/dialog_script.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace tessmarch::facilities {

std::vector<std::string> script_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // An empty line in the middle is kept, but a closing line end adds none: "a\n\nb\n" gives "a",
  // "" and "b".
  while (start < text.size()) {
    auto end = text.find('\n', start);
    auto line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

std::optional<DialogScript> DialogScript::from_environment() {
  const char* file = std::getenv(kDialogScriptVariable);
  if (!file || !*file) return std::nullopt;
  // Built in place because the mutex member makes a DialogScript neither copyable nor movable.
  return std::optional<DialogScript>(std::in_place, file);
}

std::optional<std::string> DialogScript::next_line() {
  // Held over both the reading and the count, so two dialogs at once cannot get the same line.
  std::lock_guard lock(mutex_);
  std::ifstream in(file_, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  auto lines = script_lines(text.str());
  // The count stays put when the lines run out, so a line appended later goes to the next dialog
  // that asks.
  if (used_ >= lines.size()) return std::nullopt;
  return lines[used_++];
}

Result<DialogAnswer> DialogScript::next_path_answer() {
  auto line = next_line();
  if (!line || *line == kCancelAnswer) return DialogAnswer{};
  if (!std::filesystem::path(*line).is_absolute())
    return Error(fmt::format("The dialog script's answer is not an absolute path: {}", *line));
  return DialogAnswer{*line};
}

Result<DialogAnswer> DialogScript::next_button_answer(const std::vector<std::string>& buttons) {
  auto line = next_line();
  if (!line || *line == kCancelAnswer) return DialogAnswer{};
  if (std::find(buttons.begin(), buttons.end(), *line) == buttons.end())
    return Error(fmt::format("The dialog script's answer is not a button of the dialog: {}", *line));
  return DialogAnswer{*line};
}

}  // namespace tessmarch::facilities

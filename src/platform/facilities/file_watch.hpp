// Watching one file through a monitor of its folder: which of the folder's events
// concern the file, and how a burst of them becomes one notice. A save usually
// raises several events (writes, then "changes done"; or a temporary file renamed
// onto the file), and the interface wants one notice per change.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace tessmarch::facilities {

// What a folder monitor reports, by the names of the entries involved.
struct FolderEvent {
  enum class Kind { kChanged, kChangesDone, kCreated, kDeleted, kAttributeChanged, kRenamed, kMovedIn, kMovedOut };
  Kind kind = Kind::kChanged;
  std::filesystem::path file;
  // For kRenamed: the new name.
  std::optional<std::filesystem::path> other;
};

// The notice kinds the interface receives.
inline constexpr char kNoticeModify[] = "modify";
inline constexpr char kNoticeCreate[] = "create";
inline constexpr char kNoticeRemove[] = "remove";
inline constexpr char kNoticeRename[] = "rename";

// The notice kind that `event` means for `watched`, or nothing when it is about
// another entry of the folder or changes only the file's attributes.
std::optional<std::string> notice_for(const std::filesystem::path& watched, const FolderEvent& event);

// Trailing debounce: a notice goes out once no further event came for the quiet
// period, carrying the last event's kind.
class NoticeDebouncer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kQuietPeriod{100};

  explicit NoticeDebouncer(std::chrono::milliseconds quiet = kQuietPeriod) : quiet_(quiet) {}

  void add(std::string kind, Clock::time_point now);
  // When the pending notice falls due; nothing when none is pending.
  std::optional<Clock::time_point> due() const;
  // The pending notice's kind once it is due (and forgets it); else nothing.
  std::optional<std::string> take_due(Clock::time_point now);

 private:
  std::chrono::milliseconds quiet_;
  std::optional<std::string> kind_;
  Clock::time_point due_{};
};

}  // namespace tessmarch::facilities

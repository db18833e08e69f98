/*
 * Translates folder events into notice kinds for one watched file and holds each notice back until
 * the events pause. notice_for() filters and names a single event; NoticeDebouncer keeps just the
 * latest kind and its due time. It has no timer or lock of its own: the caller passes in the time
 * and asks again once due() is reached.
 */
#include "platform/facilities/file_watch.hpp"

namespace tessmarch::facilities {

namespace {

// Monitors name entries by full path; compare the lexical forms.
bool same_entry(const std::filesystem::path& a, const std::filesystem::path& b) {
  // Purely textual, so it also works for an entry that has just been deleted; links are not
  // resolved.
  return a.lexically_normal() == b.lexically_normal();
}

}  // namespace

std::optional<std::string> notice_for(const std::filesystem::path& watched, const FolderEvent& event) {
  using Kind = FolderEvent::Kind;
  // Handled before the filter below, which looks at the old name alone and would drop a rename
  // onto the watched file.
  if (event.kind == Kind::kRenamed) {
    // Onto the file (a save through a temporary file) or away from it.
    bool onto = event.other && same_entry(*event.other, watched);
    if (onto || same_entry(event.file, watched)) return std::string(kNoticeRename);
    return std::nullopt;
  }
  if (!same_entry(event.file, watched)) return std::nullopt;
  switch (event.kind) {
    case Kind::kChanged:
    case Kind::kChangesDone:
      return std::string(kNoticeModify);
    case Kind::kCreated:
      return std::string(kNoticeCreate);
    case Kind::kMovedIn:
      return std::string(kNoticeRename);
    case Kind::kDeleted:
    case Kind::kMovedOut:
      return std::string(kNoticeRemove);
    case Kind::kAttributeChanged:
    case Kind::kRenamed:
      break;
  }
  return std::nullopt;
}

void NoticeDebouncer::add(std::string kind, Clock::time_point now) {
  kind_ = std::move(kind);
  // Every event moves the deadline: with 100 ms of quiet, events at 0, 60 and 90 ms give one
  // notice at 190 ms.
  due_ = now + quiet_;
}

std::optional<NoticeDebouncer::Clock::time_point> NoticeDebouncer::due() const {
  if (!kind_) return std::nullopt;
  return due_;
}

std::optional<std::string> NoticeDebouncer::take_due(Clock::time_point now) {
  if (!kind_ || now < due_) return std::nullopt;
  auto kind = std::move(kind_);
  // Moving from an optional leaves it engaged, so without the reset the notice would still count
  // as pending.
  kind_.reset();
  return kind;
}

}  // namespace tessmarch::facilities

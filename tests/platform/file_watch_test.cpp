// Which events of a folder monitor concern the watched file, and how bursts merge.
#include <gtest/gtest.h>

#include "platform/facilities/file_watch.hpp"

namespace tessmarch::facilities {
namespace {

using Kind = FolderEvent::Kind;

// One folder event and the notice expected for the watched /d/a.md. The event holds its kind, a
// path and, for a rename, the new path.
struct EventCase {
  const char* name;
  FolderEvent event;
  const char* notice;  // "" for none
};

// Paths are matched by meaning, not by spelling or prefix: "/d/./a.md" is the watched file,
// "/d/a.md.bak" is not. A rename counts when either end is the file, which covers editors that
// save to a temporary and rename it over the original.
const EventCase kEvents[] = {
    {"WriteToTheFile", {Kind::kChanged, "/d/a.md", {}}, kNoticeModify},
    {"WriteDone", {Kind::kChangesDone, "/d/./a.md", {}}, kNoticeModify},
    {"Created", {Kind::kCreated, "/d/a.md", {}}, kNoticeCreate},
    {"Deleted", {Kind::kDeleted, "/d/a.md", {}}, kNoticeRemove},
    {"TemporaryRenamedOntoIt", {Kind::kRenamed, "/d/.a.md.tmp", "/d/a.md"}, kNoticeRename},
    {"RenamedAway", {Kind::kRenamed, "/d/a.md", "/d/b.md"}, kNoticeRename},
    {"MovedInFromElsewhere", {Kind::kMovedIn, "/d/a.md", {}}, kNoticeRename},
    {"MovedOut", {Kind::kMovedOut, "/d/a.md", {}}, kNoticeRemove},
    {"AttributesOnly", {Kind::kAttributeChanged, "/d/a.md", {}}, ""},
    {"SiblingWritten", {Kind::kChanged, "/d/b.md", {}}, ""},
    {"SiblingSharingThePrefix", {Kind::kChanged, "/d/a.md.bak", {}}, ""},
    {"SiblingsRenamed", {Kind::kRenamed, "/d/x", "/d/y"}, ""},
};

class FolderEvents : public testing::TestWithParam<EventCase> {};

TEST_P(FolderEvents, BecomeNoticesOnlyForTheWatchedFile) {
  // An event that concerns nobody yields no value, folded to "" to match the table.
  auto notice = notice_for("/d/a.md", GetParam().event);
  EXPECT_EQ(notice.value_or(""), GetParam().notice);
}
INSTANTIATE_TEST_SUITE_P(Cases, FolderEvents, testing::ValuesIn(kEvents),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(NoticeDebouncer, BurstBecomesOneNoticeWithTheLastKind) {
  using namespace std::chrono_literals;
  NoticeDebouncer debouncer(100ms);
  // Times are handed in rather than read from a clock, so the test needs no sleep and can probe
  // exact milliseconds.
  NoticeDebouncer::Clock::time_point t0{};
  EXPECT_EQ(debouncer.due(), std::nullopt);
  debouncer.add(kNoticeModify, t0);
  debouncer.add(kNoticeModify, t0 + 60ms);
  debouncer.add(kNoticeRename, t0 + 120ms);
  // Each event pushes the notice back.
  EXPECT_EQ(debouncer.due(), t0 + 220ms);
  // One millisecond early nothing is given out, and the pending notice stays for the next call.
  // The due time is the last event plus the delay, 120 + 100 = 220 ms, not 100 ms after the first.
  EXPECT_EQ(debouncer.take_due(t0 + 219ms), std::nullopt);
  EXPECT_EQ(debouncer.take_due(t0 + 220ms), std::optional<std::string>(kNoticeRename));
  // Taking the notice also clears it, so a burst is reported once and no due time is left.
  EXPECT_EQ(debouncer.take_due(t0 + 1s), std::nullopt);
  EXPECT_EQ(debouncer.due(), std::nullopt);
}

}  // namespace
}  // namespace tessmarch::facilities

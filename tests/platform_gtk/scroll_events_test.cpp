/*
 * Checks how scroll events are described: which input devices scroll precisely, and which window,
 * time and precision are read from a GDK event.
 */
#include "platform/gtk/scroll_events.hpp"

#include <gtest/gtest.h>

namespace tessmarch::gtk {
namespace {

struct SourceCase {
  const char* name;
  GdkInputSource source;
  bool precise;
};

// Devices that can also scroll or touch, such as a touchscreen or a pen, are listed to show that
// they do not count as precise.
const SourceCase kSources[] = {
    {"Touchpad", GDK_SOURCE_TOUCHPAD, true},   {"Trackpoint", GDK_SOURCE_TRACKPOINT, true},
    {"Mouse", GDK_SOURCE_MOUSE, false},        {"Pen", GDK_SOURCE_PEN, false},
    {"Keyboard", GDK_SOURCE_KEYBOARD, false},  {"Touchscreen", GDK_SOURCE_TOUCHSCREEN, false},
    {"TabletPad", GDK_SOURCE_TABLET_PAD, false},
};

class ScrollSource : public testing::TestWithParam<SourceCase> {};

TEST_P(ScrollSource, OnlyTouchpadsAndTrackpointsArePrecise) {
  EXPECT_EQ(is_precise_source(GetParam().source), GetParam().precise);
}

INSTANTIATE_TEST_SUITE_P(Devices, ScrollSource, testing::ValuesIn(kSources),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ScrollEventInfo, AnEventWithoutDeviceIsAWheelAndKeepsItsTime) {
  // A new GDK event starts out with no device set, which must be read as a wheel and not fail. The
  // test owns the event and frees it at the end.
  GdkEvent* event = gdk_event_new(GDK_SCROLL);
  event->scroll.time = 123456;
  auto info = scroll_event_info(7, event);
  EXPECT_EQ(info.window, 7);
  EXPECT_EQ(info.time_ms, 123456u);
  EXPECT_FALSE(info.precise);
  gdk_event_free(event);
}

}  // namespace
}  // namespace tessmarch::gtk

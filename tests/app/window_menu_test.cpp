// The native menu, the Window menu and menu events, on the headless shell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window_menu.hpp"
#include "support/test_app.hpp"

namespace tessmarch::app {
namespace {

using nlohmann::json;
using shell::MenuItem;
using testing_support::error_text;
using testing_support::TestApp;

// Searches the top level only and returns a reference into `menu`, which must outlive it. A
// missing id throws, which fails the test with the id in the message.
const MenuItem& submenu(const shell::Menu& menu, const std::string& id) {
  for (const auto& item : menu.items)
    if (item.id == id) return item;
  throw std::runtime_error("no submenu " + id);
}

// Separators become "-", so one list comparison checks the items, their order and the places of
// the separators.
std::vector<std::string> ids_of(const MenuItem& submenu) {
  std::vector<std::string> ids;
  for (const auto& item : submenu.children) ids.push_back(item.kind == MenuItem::Kind::kSeparator ? "-" : item.id);
  return ids;
}

// Reads the built menu afresh on each call, so a call after a change sees the new entries. The
// prefix filter leaves out the standard items, and id and label are joined to check both at once,
// as in "window.open.w1=Alpha".
std::vector<std::string> window_entry_texts(TestApp& app) {
  std::vector<std::string> texts;
  for (const auto& item : submenu(*app.shell().built_menu(), kWindowMenuId).children)
    if (item.id.starts_with(kWindowEntryPrefix)) texts.push_back(item.id + "=" + item.label);
  return texts;
}

TEST(AppMenu, HasTheSubmenusAndCustomItemsInOrder) {
  TestApp app(true);
  const auto& menu = *app.shell().built_menu();
  std::vector<std::string> tops;
  for (const auto& item : menu.items) tops.push_back(item.label);
  EXPECT_EQ(tops, (std::vector<std::string>{"VantreQuill:Tessmarch", "File", "Edit", "View", "Window", "Help"}));

  const auto& info = submenu(menu, "app-info");
  EXPECT_EQ(ids_of(info), (std::vector<std::string>{"app-about", "-", "app-settings", "-", "app-quit"}));
  EXPECT_EQ(info.children[0].label, "About VantreQuill:Tessmarch");
  EXPECT_EQ(info.children[2].label, "Settings...");
  EXPECT_EQ(info.children[4].label, "Quit VantreQuill:Tessmarch");
  EXPECT_EQ(info.children[4].accelerator, "<Primary>q");

  const auto& edit = submenu(menu, "edit");
  EXPECT_EQ(ids_of(edit), (std::vector<std::string>{"app-undo", "app-redo", "-", shell::standard_item::kCut,
                                                    shell::standard_item::kCopy, "app-paste",
                                                    shell::standard_item::kSelectAll}));
  EXPECT_EQ(edit.children[1].accelerator, "<Primary><Shift>z");
  EXPECT_EQ(submenu(menu, "file").children[0].accelerator, "<Primary>s");
  EXPECT_TRUE(submenu(menu, "help").children.empty());
}

// "Alpha" and "alpha" are equal in lower case, so the labels decide and w1 comes before w2. The
// blank title is shown as its label "blank" but still sorts ahead of "alpha", so the order does
// not follow the displayed text.
TEST(WindowMenu, ListsWindowsByLowerCaseTitleThenLabel) {
  TestApp app;
  // Removes the default window so that the list holds just the windows added below. They are added
  // out of order, so insertion order alone could not give the expected result.
  ASSERT_TRUE(app.shell().destroy_window("main"));
  app.shell().add_window("w3", "beta");
  app.shell().add_window("w2", "alpha");
  app.shell().add_window("w1", "Alpha");
  app.shell().add_window("blank", "  \t ");
  app.shell().add_window("umlaut", "\xC3\x84rger");  // "Ärger" sorts after ASCII letters
  ASSERT_TRUE(app.shell().start());
  EXPECT_EQ(window_entry_texts(app),
            (std::vector<std::string>{"window.open.blank=blank", "window.open.w1=Alpha", "window.open.w2=alpha",
                                      "window.open.w3=beta", "window.open.umlaut=\xC3\x84rger"}));
}

TEST(WindowMenu, DestroyedWindowLeavesAndStandardItemsStay) {
  TestApp app(true);
  app.shell().add_window("doc-1", "Draft");
  // The last argument is the label of the calling window. The command answers null on success, and
  // the menu then lists main and doc-1.
  EXPECT_EQ(app.call("sync_window_menu_entry", json::object(), "doc-1").value, nullptr);
  EXPECT_EQ(window_entry_texts(app).size(), 2u);
  ASSERT_TRUE(app.shell().destroy_window("doc-1"));
  // No sync command follows the destruction: destroying the window and pumping the shell must be
  // enough to drop its entry.
  app.shell().pump();
  EXPECT_EQ(window_entry_texts(app), (std::vector<std::string>{"window.open.main=VantreQuill:Tessmarch"}));
  EXPECT_EQ(ids_of(submenu(*app.shell().built_menu(), kWindowMenuId)),
            (std::vector<std::string>{shell::standard_item::kMinimize, shell::standard_item::kZoom, "-",
                                      shell::standard_item::kCloseWindow, "window.open.main"}));
}

TEST(WindowMenu, SyncNeedsAWindowCaller) {
  TestApp app(true);
  // With no window label for the caller there is no entry to sync, so the command answers an
  // error.
  EXPECT_EQ(error_text(app.call("sync_window_menu_entry", json::object(), std::nullopt)),
            "current webview is not a WebviewWindow");
}

struct WindowItemCase {
  const char* name;
  const char* id;
  const char* event;  // "" when nothing is sent
};

constexpr WindowItemCase kWindowItemCases[] = {
    {"Save", "app-save", "native-save"},         {"Undo", "app-undo", "native-undo"},
    {"Redo", "app-redo", "native-redo"},         {"Paste", "app-paste", "native-paste"},
    {"Settings", "app-settings", "native-settings"}, {"UnknownId", "app-unknown", ""},
};

class WindowItems : public testing::TestWithParam<WindowItemCase> {};

// Whichever window the desktop calls focused, or none.
TEST_P(WindowItems, ReachTheWindowWhoseMenuBarWasUsed) {
  const auto& c = GetParam();
  for (const char* focused : {"main", "doc-1", ""}) {
    SCOPED_TRACE(focused);
    // A new app for each focus choice keeps the events of one round from being counted in the
    // next.
    TestApp app(true);
    app.shell().add_window("doc-1");
    app.shell().focus_only(focused);
    app.shell().choose_menu_item(c.id, "doc-1");
    auto events = app.shell().sent_events();
    // An unknown id must send nothing, and the checks below need an event to look at.
    if (std::string(c.event).empty()) {
      EXPECT_TRUE(events.empty());
      continue;
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].target, "doc-1");
    EXPECT_EQ(events[0].event, c.event);
    EXPECT_EQ(events[0].payload, nullptr);
  }
}
INSTANTIATE_TEST_SUITE_P(Cases, WindowItems, testing::ValuesIn(kWindowItemCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Without a second argument the choice names no menu bar, so focus decides. "app-undo" goes to the
// focused doc-1, and "app-save" is dropped once the focus is cleared, which leaves one event in
// all.
TEST(MenuEvents, WithoutTheBarsWindowTheFocusedWindowGetsItAndWithoutFocusNobody) {
  TestApp app(true);
  app.shell().add_window("doc-1");
  app.shell().focus_only("doc-1");
  app.shell().choose_menu_item("app-undo");
  app.shell().focus_only("");
  app.shell().choose_menu_item("app-save");
  auto events = app.shell().sent_events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].target, "doc-1");
  EXPECT_EQ(events[0].event, "native-undo");
}

TEST(MenuEvents, TheBarOfAWindowThatHasGoneSendsNothing) {
  TestApp app(true);
  // No window has this label, and the event must not be passed on to another window instead.
  app.shell().choose_menu_item("app-save", "doc-gone");
  EXPECT_TRUE(app.shell().sent_events().empty());
}

TEST(MenuEvents, QuitReachesEveryWindow) {
  TestApp app(true);
  app.shell().add_window("doc-1");
  app.shell().choose_menu_item("app-quit", "doc-1");
  auto events = app.shell().sent_events();
  ASSERT_EQ(events.size(), 1u);
  // Quit is one event with the target "*", not one event per window. The exit code stays unset, so
  // choosing the item only tells the windows and does not end the program.
  EXPECT_EQ(events[0].target, "*");
  EXPECT_EQ(events[0].event, "native-quit");
  EXPECT_EQ(app.shell().exit_code(), std::nullopt);
}

TEST(MenuEvents, WindowEntryBringsThatWindowForwardAndUnknownDoesNothing) {
  TestApp app(true);
  app.shell().add_window("doc-1");
  app.shell().choose_menu_item("window.open.doc-1");
  // A label that no window has and an empty rest after the prefix are both ignored, so doc-1
  // remains the only window presented.
  app.shell().choose_menu_item("window.open.gone");
  app.shell().choose_menu_item("window.open.");
  EXPECT_EQ(app.shell().presented_windows(), std::vector<std::string>{"doc-1"});
  // Index 1 is doc-1, because main was there before it was added.
  EXPECT_TRUE(app.shell().windows()[1].focused);
}

TEST(About, MenuAndCommandShowTheConfiguredValues) {
  TestApp app(true);
  app.shell().choose_menu_item("app-about");
  EXPECT_EQ(app.call("show_about").value, nullptr);
  auto shown = app.shell().shown_abouts();
  // The first entry comes from the menu item and the second from the command.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].application_name, "VantreQuill:Tessmarch");
  EXPECT_EQ(shown[0].version, "0.1.1");
  EXPECT_EQ(shown[0].build_version, "");
  EXPECT_FALSE(shown[0].copyright.empty());
  EXPECT_EQ(shown[0].copyright.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace tessmarch::app

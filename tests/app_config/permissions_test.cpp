// Which facility operations the interface's windows may call.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app_config/app_context.hpp"
#include "app_config/permissions.hpp"

namespace tessmarch::app_config {
namespace {

struct LabelCase {
  const char* name;
  const char* label;
  bool allowed;
};

// Labels match from their first character and by exact case. "main" must match whole, so "main-2"
// is refused, while document windows need the dash, so "doc" alone is refused. "companion" and
// "play" pass either bare or followed by a dash, and the part after the dash may be empty, as in
// "play-". A longer word such as "companionx" does not pass.
constexpr LabelCase kLabels[] = {
    {"Main", "main", true},
    {"MainWithSuffix", "main-2", false},
    {"MainCapitalised", "Main", false},
    {"MainPrefixOfLonger", "mainx", false},
    {"DocumentWindow", "doc-19a-ab12", true},
    {"DocAlone", "doc", false},
    {"DocsPrefix", "docs-1", false},
    {"CompanionOfMain", "companion", true},
    {"CompanionOfDocument", "companion-doc-19a-ab12", true},
    {"CompanionLonger", "companionx", false},
    {"CompanionInside", "my-companion", false},
    {"PlayEmptyRest", "play-", true},
    {"PlayOfMain", "play", true},
    {"StoryGraph", "story-graph-main-1", true},
    {"Plot", "plot-doc-1-2", true},
    {"Empty", "", false},
};

class WindowLabels : public testing::TestWithParam<LabelCase> {};

TEST_P(WindowLabels, ShareOneGrantOrNone) {
  const auto& c = GetParam();
  // Even listening-adjacent operations follow the label alone.
  for (const char* op : {"event.emit", "window.set_title", "dialog.open", "fs.watch", "clipboard.read_text"}) {
    SCOPED_TRACE(op);
    EXPECT_EQ(is_facility_allowed(c.label, op), c.allowed);
  }
}
INSTANTIATE_TEST_SUITE_P(Cases, WindowLabels, testing::ValuesIn(kLabels),
                         [](const auto& p) { return std::string(p.param.name); });

// The same text answers an operation that main has not been granted and a window that has no
// grants, so the caller learns the operation but not the reason.
TEST(FacilityCalls, RefusalNamesTheOperation) {
  EXPECT_TRUE(authorize_facility_call("main", "window.set_focus", true));
  EXPECT_EQ(authorize_facility_call("main", "clipboard.write_html", true).error().message,
            "Command clipboard.write_html not allowed by ACL");
  EXPECT_EQ(authorize_facility_call("main", "log.write", true).error().message,
            "Command log.write not allowed by ACL");
  EXPECT_EQ(authorize_facility_call("outsider", "event.emit", true).error().message,
            "Command event.emit not allowed by ACL");
}

// The last argument tells whether the page is local. The remote call fails although main may emit
// events, so a good label is not enough.
TEST(FacilityCalls, RemotePageIsRefusedWhateverItsWindow) {
  EXPECT_EQ(authorize_facility_call("main", "event.emit", false).error().message,
            "Command event.emit not allowed by ACL");
}

TEST(FacilityCalls, ParentMayShowUnminimiseAndDestroyItsChildren) {
  for (const char* op : {"window.show", "window.unminimize", "window.destroy"}) {
    SCOPED_TRACE(op);
    EXPECT_TRUE(is_facility_allowed("doc-1", op));
  }
}

TEST(Catalogue, DefaultGroupsGrantWhatTheyShould) {
  auto catalogue = build_permission_catalogue();
  // Resolves a capability that gives one permission reference to main and collects the keys it
  // allows, so "fs:default" yields the set with "fs.read_text_file".
  auto grants_of = [&](const char* reference) {
    shell::Capability capability{{"main"}, {reference}};
    std::set<std::string> ops;
    for (const auto& [key, grants] : shell::resolve_capability(catalogue, capability).allowed) ops.insert(key);
    return ops;
  };
  // The clipboard's default group grants nothing, so each clipboard operation in use has to be
  // granted by name.
  EXPECT_TRUE(grants_of("clipboard:default").empty());
  EXPECT_EQ(grants_of("fs:default"), std::set<std::string>{"fs.read_text_file"});
  auto core = grants_of("core:default");
  auto event = grants_of("event:default");
  auto window = grants_of("window:default");
  std::set<std::string> both(event.begin(), event.end());
  both.insert(window.begin(), window.end());
  // The core group must be exactly the union of the event and window groups, with nothing of its
  // own.
  EXPECT_EQ(core, both);
  // The window defaults are queries only; actions are granted by name.
  EXPECT_TRUE(window.count("window.title"));
  EXPECT_FALSE(window.count("window.create"));
}

TEST(Catalogue, EveryOperationHasAnAllowAndADenyPermission) {
  auto catalogue = build_permission_catalogue();
  auto window = catalogue.at("window");
  // Permission names use hyphens and the operations underscores: "allow-set-always-on-top" stands
  // for "set_always_on_top".
  EXPECT_EQ(window.permissions.at("allow-set-always-on-top").allow, std::vector<std::string>{"set_always_on_top"});
  EXPECT_EQ(window.permissions.at("deny-set-always-on-top").deny, std::vector<std::string>{"set_always_on_top"});
  // A denial beats a grant: the default group allows window.title, "deny-title" takes it away
  // again, and window.labels from the same group stays allowed.
  shell::Capability denying{{"main"}, {"window:default", "window:deny-title"}};
  shell::CommandAuthority authority(catalogue, shell::resolve_capability(catalogue, denying));
  EXPECT_FALSE(authority.authorize("window.title", "main", true));
  EXPECT_TRUE(authority.authorize("window.labels", "main", true));
}

TEST(Catalogue, NothingIsDeniedAndTheContextCarriesTheAuthority) {
  auto authority = build_command_authority();
  EXPECT_TRUE(authority.table().denied.empty());
  // A permission granted twice (by default group and by name) stays one operation.
  EXPECT_EQ(authority.table().allowed.at("event.emit_to").size(), 2u);
  auto context = build_app_context({});
  ASSERT_TRUE(context.authority);
  EXPECT_TRUE(context.authority->authorize("fs.watch", "doc-1", true));
}

// The facility names the interface declares in its bridge ("'fs.watch': { args"),
// read from its sources.
std::set<std::string> declared_facilities(const std::string& source) {
  // Tries each quote as the start of a name, then demands a closing quote, a colon, a brace and
  // "args", with blanks or line breaks allowed between them. From 'fs.watch': { args it takes
  // "fs.watch"; a quoted word without a dot is passed over.
  std::set<std::string> names;
  // Digits and capitals end a name early, so a facility spelled with them would not be collected.
  auto is_name = [](char c) { return (c >= 'a' && c <= 'z') || c == '_' || c == '.'; };
  for (std::size_t open = source.find('\''); open != std::string::npos; open = source.find('\'', open + 1)) {
    std::size_t end = open + 1;
    while (end < source.size() && is_name(source[end])) ++end;
    auto name = source.substr(open + 1, end - open - 1);
    // The length test has to come first, since a name that runs to the end of the text leaves no
    // character at `end`.
    if (end >= source.size() || source[end] != '\'' || name.find('.') == std::string::npos) continue;
    auto rest = source.find_first_not_of(" \t\n", end + 1);
    if (rest == std::string::npos || source[rest] != ':') continue;
    rest = source.find_first_not_of(" \t\n", rest + 1);
    if (rest == std::string::npos || source[rest] != '{') continue;
    rest = source.find_first_not_of(" \t\n", rest + 1);
    if (rest != std::string::npos && source.compare(rest, 4, "args") == 0) names.insert(name);
    // After a complete quoted name the search resumes behind its closing quote, which would
    // otherwise be tried as an opening one.
    open = end;
  }
  return names;
}

std::set<std::string> interface_facility_operations() {
  auto bridge = std::filesystem::path(TESSMARCH_SOURCE_DIR) / "web/src/bridge";
  std::set<std::string> names;
  std::error_code ec;
  // With the error code a missing folder gives an empty loop instead of an exception. The result
  // is then empty, and the calling test reports that the sources were not found. Subfolders are
  // not searched.
  for (const auto& entry : std::filesystem::directory_iterator(bridge, ec)) {
    auto name = entry.path().filename().string();
    // Names that occur only in the interface's own tests do not count as operations it calls.
    if (!name.ends_with(".ts") || name.find(".test.") != std::string::npos) continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    auto found = declared_facilities(text.str());
    names.insert(found.begin(), found.end());
  }
  return names;
}

TEST(Catalogue, GrantsExactlyTheOperationsTheInterfaceCalls) {
  auto called = interface_facility_operations();
  ASSERT_FALSE(called.empty()) << "the bridge sources were not found";
  auto authority = build_command_authority();
  std::set<std::string> granted;
  for (const auto& [key, grants] : authority.table().allowed) granted.insert(key);
  // Equality checks both directions: an operation called without a grant fails the test, and so
  // does a grant that nothing calls. Adding or removing a bridge operation therefore means
  // changing the permissions too.
  EXPECT_EQ(called, granted);
}

}  // namespace
}  // namespace tessmarch::app_config

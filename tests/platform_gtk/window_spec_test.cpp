/*
 * Checks the rules for opening a window from a page's request. The page address, the label, the
 * sizes and the flags are each validated, and a refusal carries a message naming the bad value.
 * Separate checks cover where a window may navigate afterwards and how its rectangle is fitted
 * into the screen area. The addresses in the tables are compared as text and nothing is loaded.
 */
#include "platform/gtk/window_spec.hpp"

#include <gtest/gtest.h>

namespace tessmarch::gtk {
namespace {

using nlohmann::json;

struct PageCase {
  const char* name;
  const char* url;
  const char* expected;  // "" when refused
};

// A colon in a query does not make a scheme, so payload=a:b/c stays a relative page. An address
// starting with two slashes names another host and is refused. So is localhost.example.com, which
// begins like the right host but is a different one; the host has to match to its end.
constexpr PageCase kPageCases[] = {
    {"RelativePage", "index.html?doc=1", "tessmarch://localhost/index.html?doc=1"},
    {"RootRelative", "/index.html", "tessmarch://localhost/index.html"},
    {"QueryWithColonAndSlash", "index.html?payload=a:b/c", "tessmarch://localhost/index.html?payload=a:b/c"},
    {"AlreadyOnTheOrigin", "tessmarch://localhost/index.html?play=1", "tessmarch://localhost/index.html?play=1"},
    {"Https", "https://example.com/", ""},
    {"File", "file:///etc/passwd", ""},
    {"Javascript", "javascript:alert(1)", ""},
    {"Data", "data:text/html,<script>1</script>", ""},
    {"ProtocolRelative", "//example.com/index.html", ""},
    {"OtherHostOnTheScheme", "tessmarch://example.com/index.html", ""},
    {"LookalikeHost", "tessmarch://localhost.example.com/", ""},
    {"Backslash", "\\\\example.com\\x", ""},
    {"ControlCharacter", "index.html\n", ""},
};

class AppPageUrl : public testing::TestWithParam<PageCase> {};

TEST_P(AppPageUrl, KeepsWindowsOnTheApplicationsOrigin) {
  const auto& c = GetParam();
  auto url = app_page_url(c.url);
  // An empty expected address selects the refusal branch, which also checks that the message
  // repeats the address as it was given.
  if (*c.expected) {
    ASSERT_TRUE(url) << url.error().message;
    EXPECT_EQ(*url, c.expected);
  } else {
    ASSERT_FALSE(url) << *url;
    EXPECT_EQ(url.error().message, std::string("Window URL `") + c.url + "` is not a page of the application");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AppPageUrl, testing::ValuesIn(kPageCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(NavigationRule, AllowsOnlyTheApplicationsPagesAndEmptyFrames) {
  for (const char* uri : {"tessmarch://localhost/", "tessmarch://localhost/index.html?doc=1", "tessmarch://localhost",
                          "about:blank", "about:srcdoc"}) {
    SCOPED_TRACE(uri);
    EXPECT_TRUE(is_allowed_navigation(uri));
  }
  // In localhost@evil the part before the @ is user information and the host is evil, so comparing
  // only the start of the address would let it through. Of the about: pages, only the two used for
  // empty frames are allowed above.
  for (const char* uri : {"https://example.com/", "tessmarch://localhost.evil/", "tessmarch://localhost@evil/",
                          "tessmarch://evil/", "asset://localhost/x.png", "file:///", "about:config", ""}) {
    SCOPED_TRACE(uri);
    EXPECT_FALSE(is_allowed_navigation(uri));
  }
}

TEST(WindowLabel, AcceptsTheInterfacesLabelsOnly) {
  for (const char* label : {"main", "doc-1718000000000-ab12", "companion-doc-1-ab", "play-", "a/b:c_d"}) {
    SCOPED_TRACE(label);
    EXPECT_TRUE(validate_window_label(label));
  }
  // The last label has 129 characters, one more than the limit of 128. The letters with diacritics
  // show that only ASCII letters are accepted.
  for (std::string label : {std::string(), std::string("has space"), std::string("quote'"), std::string("ünï"),
                            std::string(129, 'a')}) {
    SCOPED_TRACE(label);
    EXPECT_FALSE(validate_window_label(label));
  }
}

// A complete and valid request that the tests below start from. It leaves out x and visible, so
// that the values used for missing options can be checked.
json create_args() {
  return {{"label", "doc-1-ab"}, {"url", "index.html?doc=1"}, {"title", "VantreQuill:Tessmarch"},
          {"width", 1280},       {"height", 820},             {"minWidth", 375},
          {"minHeight", 600},    {"center", false},           {"resizable", true},
          {"decorations", true}, {"alwaysOnTop", true},       {"acceptFirstMouse", true},
          {"zoomHotkeysEnabled", false}, {"preventOverflow", true}};
}

TEST(WindowSpecFromArgs, TakesTheInterfacesOptions) {
  auto spec = window_spec_from_args(create_args());
  ASSERT_TRUE(spec) << spec.error().message;
  EXPECT_EQ(spec->label, "doc-1-ab");
  EXPECT_EQ(spec->url, "tessmarch://localhost/index.html?doc=1");
  EXPECT_EQ(spec->width, 1280);
  EXPECT_EQ(spec->min_height, 600);
  // A position that was not given stays empty and does not become 0, which would be a real place
  // on the screen.
  EXPECT_FALSE(spec->x);
  EXPECT_TRUE(spec->always_on_top);
  EXPECT_TRUE(spec->prevent_overflow);
  // The request does not mention visible; a window is shown unless told otherwise.
  EXPECT_TRUE(spec->visible);
}

TEST(WindowSpecFromArgs, RefusesBadArgumentsWithTheirReason) {
  struct Case {
    const char* name;
    json change;
    const char* error;
  };
  // Each case changes one option of the valid request, so the message can come from that option
  // alone. A height of 1e9 is positive and still refused, which shows that sizes have an upper
  // bound too.
  const Case cases[] = {
      {"NoLabel", {{"label", nullptr}}, "command window.create missing required key label"},
      {"LabelNotText", {{"label", 7}}, "invalid args `label` for command `window.create`: expected a string"},
      {"ForeignPage", {{"url", "https://example.com"}}, "Window URL `https://example.com` is not a page of the application"},
      {"ZeroWidth", {{"width", 0}}, "window.create: width must be a positive number of logical pixels"},
      {"HugeHeight", {{"height", 1e9}}, "window.create: height must be a positive number of logical pixels"},
      {"NegativeMinimum", {{"minWidth", -5}}, "window.create: minWidth must be a positive number of logical pixels"},
      {"FlagNotBool", {{"center", "yes"}}, "invalid args `center` for command `window.create`: expected a boolean"},
      {"BadLabel", {{"label", "a b"}},
       "Window label `a b` must be 1 to 128 characters of letters, digits, `-`, `/`, `:` and `_`"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto args = create_args();
    // Update stores the null from the first case as a value and does not erase the key. A null
    // label must therefore be reported in the same way as a missing one.
    args.update(c.change);
    auto spec = window_spec_from_args(args);
    ASSERT_FALSE(spec);
    EXPECT_EQ(spec.error().message, c.error);
  }
}

TEST(KeepInside, MovesAndShrinksIntoTheArea) {
  Rect area{0, 0, 1920, 1080};
  // The right edge would be at 1800 + 700 = 2500, past 1920, so x becomes 1920 - 700 = 1220. In
  // the same way y becomes 1080 - 900 = 180. The size is kept because it fits.
  auto moved = keep_inside({1800, 900, 700, 900}, area);
  EXPECT_EQ(moved.x, 1220);
  EXPECT_EQ(moved.y, 180);
  // 4000 by 2000 is larger than the area, so the size is cut to 1920 by 1080, and the corner has
  // to move to 0 for it to fit.
  auto shrunk = keep_inside({-50, -50, 4000, 2000}, area);
  EXPECT_EQ(shrunk.x, 0);
  EXPECT_EQ(shrunk.width, 1920);
  EXPECT_EQ(shrunk.height, 1080);
  // The edges at 900 and 700 lie inside the area, so nothing may move.
  auto untouched = keep_inside({100, 100, 800, 600}, area);
  EXPECT_EQ(untouched.x, 100);
  EXPECT_EQ(untouched.width, 800);
}

}  // namespace
}  // namespace tessmarch::gtk

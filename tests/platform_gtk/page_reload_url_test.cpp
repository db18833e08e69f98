/*
 * Checks the address used to reload a page after recovery, which carries a recovered flag in its
 * query. Each table row gives an address, whether this is a repeated recovery, and the exact
 * address expected.
 */
#include "platform/gtk/page_reload_url.hpp"

#include <gtest/gtest.h>

namespace tessmarch::gtk {
namespace {

struct ReloadCase {
  const char* name;
  const char* uri;
  bool again;
  const char* expected;
};

// An earlier flag is dropped and the new one appended, so recovered=1&doc=1 becomes
// doc=1&recovered=again. The name must match whole: recoveredAt stays. The flag goes before a
// fragment, since text after # is not part of the query.
constexpr ReloadCase kReloadCases[] = {
    {"NoQuery", "tessmarch://localhost/index.html", false, "tessmarch://localhost/index.html?recovered=1"},
    {"KeepsTheDocumentQuery", "tessmarch://localhost/index.html?doc=1&handle=abc", false,
     "tessmarch://localhost/index.html?doc=1&handle=abc&recovered=1"},
    {"ReplacesAnEarlierFlag", "tessmarch://localhost/index.html?recovered=1&doc=1", true,
     "tessmarch://localhost/index.html?doc=1&recovered=again"},
    {"KeepsTheFragmentLast", "tessmarch://localhost/index.html?play=1#scene", false,
     "tessmarch://localhost/index.html?play=1&recovered=1#scene"},
    {"ANameThatOnlyStartsLikeTheFlag", "tessmarch://localhost/?recoveredAt=3", false,
     "tessmarch://localhost/?recoveredAt=3&recovered=1"},
};

class RecoveredPageUrl : public testing::TestWithParam<ReloadCase> {};

TEST_P(RecoveredPageUrl, SetsTheFlagOnce) {
  EXPECT_EQ(recovered_page_url(GetParam().uri, GetParam().again), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, RecoveredPageUrl, testing::ValuesIn(kReloadCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tessmarch::gtk

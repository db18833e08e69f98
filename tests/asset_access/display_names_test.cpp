// The display-name rule, over the case table the interface's tests read too.
#include "asset_access/display_names.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace tessmarch::asset_access {
namespace {

// Each case carries name, input, fallback and output, and at() throws when one is absent, so an
// incomplete case fails the test instead of being skipped.
TEST(SanitizeDisplayName, AgreesWithTheInterfaceOnEveryCase) {
  const auto table = std::filesystem::path(TESSMARCH_SOURCE_DIR) / "web/src/card-content/fixtures/displayNames.json";
  std::ifstream in(table);
  ASSERT_TRUE(in) << table;
  const auto cases = nlohmann::json::parse(in);
  // With an empty table the loop would check nothing and the test would pass.
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at("name").get<std::string>());
    EXPECT_EQ(sanitize_display_name(c.at("input").get<std::string>(), c.at("fallback").get<std::string>()),
              c.at("output").get<std::string>());
  }
}

}  // namespace
}  // namespace tessmarch::asset_access

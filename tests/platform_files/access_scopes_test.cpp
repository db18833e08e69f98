// The access scopes: exact files, whole folders, and what neither opens.
#include "platform/shell/access_scopes.hpp"

#include <gtest/gtest.h>

namespace tessmarch::shell {
namespace {

// One lookup against the two grants the test body makes. The name becomes the test's suffix, so it
// must be unique and hold no spaces.
struct ScopeCase {
  const char* name;
  const char* path;
  bool allowed;
};

// A tree grant matches whole path components: doc-novel-old begins with the same characters as
// doc-novel and is still refused. Dot-dot parts are resolved first, so /docs/x/../novel.md becomes
// /docs/novel.md and is allowed, while doc-novel/../doc-other lands outside the tree.
constexpr ScopeCase kCases[] = {
    {"GrantedFile", "/docs/novel.md", true},
    {"NeighbourOfGrantedFile", "/docs/other.md", false},
    {"FolderOfGrantedFile", "/docs", false},
    {"FileInGrantedTree", "/docs/assets/doc-novel/boards/b/pic.png", true},
    {"GrantedTreeItself", "/docs/assets/doc-novel", true},
    {"SiblingSharingThePrefix", "/docs/assets/doc-novel-old/pic.png", false},
    {"DotDotOutOfTheTree", "/docs/assets/doc-novel/../doc-other/x.png", false},
    {"DotDotBackToTheFile", "/docs/x/../novel.md", true},
    {"RelativeForm", "docs/novel.md", false},
};

class AccessScopeTest : public ::testing::TestWithParam<ScopeCase> {};

TEST_P(AccessScopeTest, AllowsExactlyWhatWasGranted) {
  AccessScope scope;
  ASSERT_TRUE(scope.allow_exact("/docs/novel.md"));
  // The grant ends in a slash, yet the table expects the folder without one to be allowed too.
  ASSERT_TRUE(scope.allow_tree("/docs/assets/doc-novel/"));
  EXPECT_EQ(scope.is_allowed(GetParam().path), GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(Cases, AccessScopeTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(AccessScope, RefusesPathsItCannotTurnIntoAGrant) {
  AccessScope scope;
  EXPECT_FALSE(scope.allow_exact(""));
  EXPECT_FALSE(scope.allow_exact("relative/novel.md"));
  // The length of 4 keeps the NUL inside the string. Built from the bare literal it would stop at
  // "/a", an ordinary absolute path.
  EXPECT_FALSE(scope.allow_tree(std::string("/a\0b", 4)));
  EXPECT_FALSE(scope.is_allowed("relative/novel.md"));
}

TEST(AccessScopes, FileAccessScopeExistsOnlyOnceInstalled) {
  AccessScopes scopes;
  EXPECT_EQ(scopes.file_access(), nullptr);
  scopes.install_file_access_scope();
  ASSERT_NE(scopes.file_access(), nullptr);
  ASSERT_TRUE(scopes.file_access()->allow_exact("/a.md"));
  // The two scopes hold separate grants: what file access was given does not open the asset
  // protocol.
  EXPECT_FALSE(scopes.asset_protocol().is_allowed("/a.md"));
}

}  // namespace
}  // namespace tessmarch::shell

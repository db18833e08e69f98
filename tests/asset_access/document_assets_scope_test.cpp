// Granting a document's whole asset folder.
#include "asset_access/document_assets_scope.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"
#include "support/test_app.hpp"

namespace tessmarch::asset_access {
namespace {

// The document My Novel.md leads to the folder doc-my-novel. The file new.png does not exist when
// it is checked, so the grant has to cover names added later. The neighbouring document's folder
// and the document itself stay outside it.
TEST(AllowDocumentAssetsInScopes, GrantsTheFolderRecursivelyInBothScopes) {
  testing_support::TempDir dir;
  dir.write("assets/doc-my-novel/boards/board-a/pic.png", "x");
  dir.write("assets/doc-other/pic.png", "x");
  testing_support::TestApp app;
  ASSERT_TRUE(allow_document_assets_in_scopes(app.handle(), dir.path("My Novel.md")));
  auto& scopes = app.handle().shell().access_scopes();
  EXPECT_TRUE(scopes.asset_protocol().is_allowed(dir.path("assets/doc-my-novel/boards/board-a/pic.png")));
  EXPECT_TRUE(scopes.file_access()->is_allowed(dir.path("assets/doc-my-novel/new.png")));
  EXPECT_FALSE(scopes.asset_protocol().is_allowed(dir.path("assets/doc-other/pic.png")));
  EXPECT_FALSE(scopes.asset_protocol().is_allowed(dir.path("My Novel.md")));
}

// A regular file stands where the folder would be. The call still succeeds, but it must not turn
// that path into a grant.
TEST(AllowDocumentAssetsInScopes, WithoutAnAssetFolderGrantsNothing) {
  testing_support::TempDir dir;
  dir.write("assets/doc-my-novel", "a file, not a folder");
  testing_support::TestApp app;
  ASSERT_TRUE(allow_document_assets_in_scopes(app.handle(), dir.path("My Novel.md")));
  EXPECT_FALSE(app.handle().shell().access_scopes().asset_protocol().is_allowed(dir.path("assets/doc-my-novel")));
}

}  // namespace
}  // namespace tessmarch::asset_access

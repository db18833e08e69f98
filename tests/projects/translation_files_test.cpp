// The story translation files of a document: only its own, from its own folder, and never
// through a link.
#include <gtest/gtest.h>

#include <filesystem>

#include "projects/fixtures.hpp"
#include "projects/translation_files.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::projects {
namespace {

using testing_support::TempDir;

TEST(TranslationFiles, OnlyTheDocumentsOwnVersionsBesideIt) {
  TempDir dir;
  const auto doc = dir.write("project/plan.md", "# Board\n");
  for (const char* name : {"plan_de_v001.json", "plan_de_v010.json", "plan_DE_v002.json", "plan_pt-BR_v003.json",
                           "other_de_v001.json", "plan_de.json", "plan_toolong_v001.json", "plan_de_v001.txt",
                           "sub/plan_fr_v001.json"})
    dir.write(std::string("project/") + name, "{}");
  // A link out of the folder is no translation file of this document, whatever its name.
  const auto outside = dir.write("plan_it_v001.json", "{}");
  std::filesystem::create_symlink(outside, dir.path("project/plan_it_v001.json"));
  std::filesystem::create_directory(dir.path("project/plan_es_v001.json"));

  auto names = list_translation_files(files::real_file_system(), doc);
  ASSERT_TRUE(names) << names.error().message;
  EXPECT_EQ(*names, (std::vector<std::string>{"plan_DE_v002.json", "plan_de_v001.json", "plan_de_v010.json",
                                              "plan_pt-BR_v003.json"}));
}

TEST(TranslationFiles, AFolderThatCannotBeListedIsAnError) {
  TempDir dir;
  auto names = list_translation_files(files::real_file_system(), dir.path("missing/plan.md"));
  ASSERT_FALSE(names);
  EXPECT_FALSE(names.error().message.empty());
}

}  // namespace
}  // namespace tessmarch::projects

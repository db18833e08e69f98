// Slugs, asset folder names and the mapping of media references.
#include "asset_access/folder_names.hpp"

#include <gtest/gtest.h>

#include "asset_access/assets_location.hpp"

namespace tessmarch::asset_access {
namespace {

struct SlugCase {
  const char* name;
  const char* input;
  const char* slug;
};

// Some literals are split because a hex escape takes in every hex digit that follows: the "e"
// after \x9F would become part of the number. In the first row the leading letter is spelled "ae",
// " & " shrinks to one dash and the final dot is trimmed, giving aerger-co. The spelling out
// applies to the precomposed letter; a plain "a" with a combining mark merely loses the mark.
constexpr SlugCase kSlugs[] = {
    {"GermanLettersSpelledOut", "\xC3\x84rger & Co.", "aerger-co"},
    {"SharpS", "Stra\xC3\x9F" "e", "strasse"},
    {"CapitalSharpSIsNotSpelledOut", "STRA\xE1\xBA\x9E" "E", "stra-e"},
    {"DecomposedUmlautLosesItsMark", "a\xCC\x88" "b", "ab"},
    {"AccentsDropped", "Caf\xC3\xA9 Noir", "cafe-noir"},
    {"RunsCollapseAndEndsTrimmed", "  -- Act 1 --  ", "act-1"},
    {"FullWidthLetters", "\xEF\xBC\xA6\xEF\xBC\xB5\xEF\xBC\xAC\xEF\xBC\xAC Moon", "full-moon"},
    {"RomanNumeralDecomposes", "\xE2\x85\xA3. Akt", "iv-akt"},
    {"Ligature", "\xEF\xAC\x81re", "fire"},
    {"JapaneseOnlyFallsBack", "\xE7\x89\xA9\xE8\xAA\x9E", "fallback"},
    {"EmptyFallsBack", "", "fallback"},
    {"DottedCapitalI", "\xC4\xB0stanbul", "istanbul"},
};

class SlugTest : public ::testing::TestWithParam<SlugCase> {};

// The fallback is the same for the whole table, so a row expecting that word is one whose input
// left nothing for a slug.
TEST_P(SlugTest, GivesTheSlug) { EXPECT_EQ(slugify_folder_name(GetParam().input, "fallback"), GetParam().slug); }

INSTANTIATE_TEST_SUITE_P(Cases, SlugTest, ::testing::ValuesIn(kSlugs),
                         [](const auto& p) { return std::string(p.param.name); });

// Only the last extension goes, so archive.tar.md gives archive-tar, while .md counts as a name
// without extension. A backslash separates folders here too, which leaves slash from
// back\slash.md, and a trailing slash is ignored. A path without a usable name gets the untitled
// fallback.
TEST(DocumentAssetFolderName, FollowsTheFileStem) {
  struct Case {
    const char* path;
    const char* folder;
  };
  constexpr Case kCases[] = {
      {"/Users/ann/My Novel.md", "doc-my-novel"},
      {"/Users/ann/archive.tar.md", "doc-archive-tar"},
      {"/Users/ann/.md", "doc-md"},
      {"/Users/ann/\xE7\x89\xA9\xE8\xAA\x9E.md", "doc-untitled-document"},
      {"/Users/ann/back\\slash.md", "doc-slash"},
      {"/Users/ann/Novel.md/", "doc-novel"},
      {"/", "doc-untitled-document"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(document_asset_folder_name_from_path(c.path), c.folder);
  }
  EXPECT_EQ(board_asset_folder_name("Act One"), "board-act-one");
  EXPECT_EQ(board_asset_folder_name(""), "board-untitled-board");
}

struct ReferenceCase {
  const char* name;
  const char* reference;
  const char* expected;  // the path, or the refusal
};

constexpr ReferenceCase kReferences[] = {
    {"BoardRelativeWithBackslash", "maps\\city.png", "doc-my-novel/boards/board-act-one/maps/city.png"},
    {"DocumentRelative", "./maps/city.png", "doc-my-novel/maps/city.png"},
    {"EmptySegmentsDropped", "a//b.png", "doc-my-novel/boards/board-act-one/a/b.png"},
    {"Empty", "", "Asset reference cannot be empty"},
    {"DotSlashAlone", "./", "Asset reference cannot be empty"},
    {"DotSlashThenAbsolute", ".//x.png", "Absolute asset paths are not allowed"},
    {"Url", "FILE:///x.png", "URL asset references are not allowed"},
    {"DriveLetter", "C:\\x.png", "Asset path segments must not contain drive or scheme separators"},
    {"DataUri", "data:image/png;base64,AAAA", "Asset path segments must not contain drive or scheme separators"},
    {"DotSegment", "././x.png", "Asset path must stay within the assets directory"},
    {"DotDotSegment", "a/../x.png", "Asset path must stay within the assets directory"},
    {"OnlySlashes", "a//", "doc-my-novel/boards/board-act-one/a"},
};

class ReferenceTest : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceTest, MapsOrRefuses) {
  auto mapped = assets_relative_path_for_reference("/Users/ann/My Novel.md", "Act One", GetParam().reference);
  // Path and refusal share one column, so a reference wrongly accepted or wrongly refused shows up
  // as a plain text difference.
  EXPECT_EQ(mapped ? *mapped : mapped.error().message, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReferenceTest, ::testing::ValuesIn(kReferences),
                         [](const auto& p) { return std::string(p.param.name); });

// This case stands outside the table because a const char* field would end at the NUL. The
// explicit length 7 keeps the whole name: x, NUL, y and the four characters of .png.
TEST(ReferenceMapping, RefusesANulByte) {
  auto mapped = assets_relative_path_for_reference("/a/b.md", "B", std::string("x\0y.png", 7));
  ASSERT_FALSE(mapped);
  EXPECT_EQ(mapped.error().message, "Asset reference contains null bytes");
}

// No /docs folder is set up, so the result has to come from the text of the path alone, with %20
// decoded. A bare file name has an empty parent and gives the relative folder assets.
TEST(ResolveDocumentAssetsDir, IsLexicalAndRefusesARoot) {
  auto located = resolve_document_assets_dir(document_io::DocumentHandle::from_path("file:///docs/My%20Novel.md"));
  ASSERT_TRUE(std::holds_alternative<AssetsLocation>(located));
  const auto& where = std::get<AssetsLocation>(located);
  EXPECT_EQ(where.document_folder, "/docs");
  EXPECT_EQ(where.assets_dir, "/docs/assets");
  EXPECT_EQ(where.document_path, "/docs/My Novel.md");

  auto bare = resolve_document_assets_dir(document_io::DocumentHandle::from_path("novel.md"));
  EXPECT_EQ(std::get<AssetsLocation>(bare).assets_dir, "assets");

  for (const char* path : {"/", ""}) {
    auto refused = resolve_document_assets_dir(document_io::DocumentHandle::from_path(path));
    ASSERT_TRUE(std::holds_alternative<AssetsLocationError>(refused)) << path;
    // The error is itself a variant, and the message is its string alternative.
    EXPECT_EQ(std::get<std::string>(std::get<AssetsLocationError>(refused)), "Cannot determine parent directory");
  }
}

// Without a file there is no size or time to read: the size becomes 0, the time stays unset, and
// the revision writes 0 for both. The flag passed as second argument comes back as
// downloadRequired.
TEST(ReadyFromMetadata, VanishedFileGivesZeroRevision) {
  auto ready = ready_from_metadata("/no/such/file.png", true);
  EXPECT_EQ(ready.size, 0u);
  EXPECT_EQ(ready.mtime_ms, std::nullopt);
  EXPECT_EQ(ready.revision, "0-0");
  nlohmann::ordered_json j = ready;
  EXPECT_EQ(j["downloadRequired"], true);
  EXPECT_EQ(j["absolutePath"], "/no/such/file.png");
}

}  // namespace
}  // namespace tessmarch::asset_access

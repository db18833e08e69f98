// The rename plan: its moves and fingerprints, the new-name and translation rules,
// the open mark, path mentions and the conflicts that refuse a rename.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/files/fault_injecting_file_system.hpp"
#include "projects/fixtures.hpp"
#include "projects/project_common.hpp"
#include "projects/project_rename.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::projects {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using testing_support::TempDir;

files::FileSystem& real() { return files::real_file_system(); }

// Pairs a name with whether it may be used. Refused are an empty name, blanks at either end (also
// a wide one, U+2003), a final dot, separators and other reserved characters, and control
// characters, among them U+0085. Device names are refused in either case and with an extension, so
// "Com7.final" fails while "COM10", "COM0" and "CONSOLE" pass.
TEST(RenameRules, NewNames) {
  // The literal with \x85 is split before its "b", since b is a hex digit and would otherwise be
  // read as part of the escape.
  const std::pair<const char*, bool> kNames[] = {
      {"", false},          {" Saga", false},     {"Saga ", false},       {"Saga\xE2\x80\x83", false},
      {"Saga.", false},     {"a/b", false},       {"a\\b", false},        {"a:b", false},
      {"a\tb", false},      {"a\xC2\x85" "b", false}, {"con", false},     {"Com7.final", false},
      {"LPT1", false},      {"a?b", false},       {"Saga.final", true},   {".hidden", true},
      {"COM10", true},      {"COM0", true},       {"CONSOLE", true},      {"Saga", true},
      {"Sága – Teil 2", true}};
  for (auto [name, valid] : kNames) EXPECT_EQ(is_valid_new_name(name), valid) << name;
}

// A null stem means the name is no translation file. The stem is what stands before the language
// and version parts and may hold underscores itself: "Novel_notes_en_v1.json" gives "Novel_notes".
// It may not be empty, and the version needs at least one digit.
TEST(RenameRules, TranslationNamesAndLanguageTags) {
  const std::pair<const char*, const char*> kNames[] = {
      {"Novel_de_v003.json", "Novel"}, {"Novel_pt-BR_V12.JSON", "Novel"}, {"Novel_notes_en_v1.json", "Novel_notes"},
      {"Novel_de_v.json", nullptr},    {"Novel_english_v1.json", nullptr}, {"_de_v1.json", nullptr},
      {"Novel_de_v1.txt", nullptr},    {"de_v1.json", nullptr},            {"Novel_zh-Hant-TW_v2.json", "Novel"}};
  for (auto [name, stem] : kNames) {
    auto parsed = parse_translation_file_name(name);
    EXPECT_EQ(parsed.has_value(), stem != nullptr) << name;
    // Both sides are tested again because the check above does not stop the test: on a mismatch
    // one of them is empty or null and must not be read.
    if (parsed && stem) {
      EXPECT_EQ(*parsed, stem);
    }
  }
  for (const char* tag : {"de", "deu", "pt-BR", "zh-Hant-TW"}) EXPECT_TRUE(is_language_tag(tag)) << tag;
  // One letter is too short, seven are too long, a hyphen needs a part after it, an underscore
  // does not join parts, and the first part takes no digit.
  for (const char* tag : {"e", "english", "en-", "en_GB", "d3"}) EXPECT_FALSE(is_language_tag(tag)) << tag;
}

// The mark counts only in a block that opens on the very first line, after an optional byte order
// mark. The key must start its line, and its first occurrence decides, so false followed by true
// is not open. A block that is never closed still counts, while a closing line with trailing
// blanks ends it and hides what follows.
TEST(RenameRules, TheOpenMarkInTheFrontMatter) {
  const std::pair<const char*, bool> kTexts[] = {
      {"---\nfile_open: true # in window 2\n---\n", true},
      {"\xEF\xBB\xBF---\r\nfile_open: TRUE\r\n---\r\n", true},
      {"---\ntitle: x\nfile_open: True\n", true},
      {"---\nfile_open: yes\n---\n", false},
      {"---\n  file_open: true\n---\n", false},
      {"---\ntitle: x\n---  \nfile_open: true\n", false},
      {"# Board\nfile_open: true\n", false},
      {"---\nfile_open: false\nfile_open: true\n---\n", false},
  };
  for (auto [text, open] : kTexts) EXPECT_EQ(front_matter_marks_open(text), open) << text;
}

// Text is matched without regard to case, with percent escapes decoded and backslashes taken as
// separators: "%4E%6F%76%65%6C.md" reads as "Novel.md". The bare folder name in prose is no
// mention, nor is one broken up by a backslash. A cut-off escape such as "%4" must be tolerated.
TEST(RenameRules, MentionsOfTheProjectsOwnPaths) {
  const std::pair<const char*, bool> kTexts[] = {
      {"![x](ASSETS%2Fdoc-novel%2Fimage.png)", true},
      {"see [it](Novel.MD)", true},
      {"![x](assets\\doc-novel\\a.png)", true},
      {"![x](doc\\-novel/a.png)", false},
      {"\\[Novel.md\\]", true},
      {"%4E%6F%76%65%6C.md", true},
      {"no paths here, doc-novel alone", false},
      {"trailing %4", false},
  };
  for (auto [text, mentions] : kTexts)
    EXPECT_EQ(mentions_project_paths(text, "Novel.md", "doc-novel"), mentions) << text;
  // Full lower case: İ becomes "i̇", not "i".
  EXPECT_EQ(lower_case_full("\xC4\xB0STANBUL"), "i\xCC\x87stanbul");
  // Sigma depends on its place in the word: the last one becomes "ς", the first "σ". Lowering each
  // letter by itself would give the wrong ending.
  EXPECT_EQ(lower_case_full("\xCE\xA3\xCE\x91\xCE\xA3"), "\xCF\x83\xCE\xB1\xCF\x82");
  // Case is ignored beyond ASCII too: "Ä" in the text finds "ä" in the document's name.
  EXPECT_TRUE(mentions_project_paths("\xC3\x84RGER.MD", "\xC3\xA4rger.md", "doc-aerger"));
}

TEST(RenameRules, FingerprintsAndDisplayPaths) {
  // The well-known SHA-256 test value for "abc", in lower-case hex.
  EXPECT_EQ(content_fingerprint("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(relative_display_path("/p", "/p/Saga.md"), "Saga.md");
  // A trailing slash on the root and a doubled one in the path leave no trace in the result.
  EXPECT_EQ(relative_display_path("/p/", "/p//assets/doc-saga"), "assets/doc-saga");
  // A path outside the root is shown whole, and a byte that is not UTF-8 becomes U+FFFD, so the
  // result can go into JSON.
  EXPECT_EQ(relative_display_path("/p", "/q/\xFF.md"), "/q/\xEF\xBF\xBD.md");
}

// Compares the whole plan as text. ordered_json keeps keys in the order they were added, so the
// order of keys and moves is checked along with the values.
TEST(RenamePlan, NovelWithEveryKindOfMove) {
  TempDir dir;
  auto p = testing::write_novel(dir);
  // Written with fr before de, yet the plan must list de first: translations come sorted by name.
  // The file with the stem "Other" must not appear at all.
  dir.write("Novel_fr_v002.json", "{}");
  dir.write("Novel_de_v001.json", "{}");
  dir.write("Other_de_v001.json", "{}");
  auto made = plan_rename(real(), p.document, "Saga");
  ASSERT_TRUE(made) << made.error().message;
  const auto r = dir.root().string();
  ordered_json moves = ordered_json::array();
  // The expected order: the document first, then its map, assets and session, and the translations
  // last.
  for (const auto& [from, to, kind] : std::initializer_list<std::tuple<std::string, std::string, std::string>>{
           {"/Novel.md", "/Saga.md", "document"},
           {"/Novel.md.tessmarch-map.json", "/Saga.md.tessmarch-map.json", "storyMap"},
           {"/assets/doc-novel", "/assets/doc-saga", "assets"},
           {"/Novel.session.json", "/Saga.session.json", "session"},
           {"/Novel_de_v001.json", "/Saga_de_v001.json", "translation"},
           {"/Novel_fr_v002.json", "/Saga_fr_v002.json", "translation"}})
    moves.push_back({{"source", r + from}, {"target", r + to}, {"kind", kind}});
  // Only the document and the session have fingerprints and carry their content; the map, the
  // assets and the translations are merely moved.
  ordered_json expected = {{"sourcePath", p.document.string()},
                           {"targetPath", r + "/Saga.md"},
                           {"newName", "Saga"},
                           {"moves", moves},
                           {"fingerprints",
                            {{r + "/Novel.md", content_fingerprint(testing::kNovelText)},
                             {r + "/Novel.session.json", content_fingerprint(testing::kSessionText)}}},
                           {"documentContent", testing::kNovelText},
                           {"sessionContent", testing::kSessionText}};
  EXPECT_EQ(ordered_json(*made).dump(2), expected.dump(2));
}

// Renaming from the session file leaves the document and its side files where they are. With no
// document in the plan, there are no fingerprints and no contents either.
TEST(RenamePlan, ASessionSourceMovesAlone) {
  TempDir dir;
  auto p = testing::write_novel(dir);
  auto made = plan_rename(real(), p.session, "Saga");
  ASSERT_TRUE(made) << made.error().message;
  // Fatal on a mismatch, because the next line reads the first move.
  ASSERT_EQ(made->moves.size(), 1u);
  EXPECT_EQ(made->moves[0].kind, MoveKind::kSession);
  EXPECT_EQ(made->target_path, dir.path("Saga.session.json"));
  EXPECT_TRUE(made->fingerprints.empty());
  EXPECT_FALSE(made->document_content);
  EXPECT_FALSE(made->session_content);
}

// One refused rename: `make` fills an empty folder and returns the path to rename, and `error` is
// the complete message expected.
struct RenameRefusal {
  const char* name;
  std::function<fs::path(const TempDir&)> make;
  std::string new_name;
  std::string error;  // "{root}" is the project folder
};

class RenameRefusals : public ::testing::TestWithParam<RenameRefusal> {};

TEST_P(RenameRefusals, Answer) {
  const auto& c = GetParam();
  TempDir dir;
  auto source = c.make(dir);
  auto made = plan_rename(real(), source, c.new_name);
  ASSERT_FALSE(made);
  auto expected = c.error;
  // The temporary folder is known only once the test runs, so its path is put in here, at the
  // first "{root}" only; 6 is the length of that placeholder.
  if (auto at = expected.find("{root}"); at != std::string::npos) expected.replace(at, 6, dir.root().string());
  EXPECT_EQ(made.error().message, expected);
}

fs::path novel(const TempDir& d) { return testing::write_novel(d).document; }
// A document with no map, session, assets or translations, for cases where the conflict must not
// depend on the source having such a file.
fs::path novel_without_extras(const TempDir& d) { return d.write("Novel.md", "# Board\n"); }

INSTANTIATE_TEST_SUITE_P(
    Cases, RenameRefusals,
    ::testing::Values(
        RenameRefusal{"BadName", novel, "Saga/2", kInvalidNewName},
        RenameRefusal{"Unchanged", novel, "Novel", kNameUnchanged},
        RenameRefusal{"NotAProjectFile", [](const TempDir& d) { return d.write("Notes.txt", "x"); }, "Saga",
                      kChooseProjectFile},
        RenameRefusal{"StillOpen", [](const TempDir& d) { return d.write("Novel.md", "---\nfile_open: true\n---\n"); },
                      "Saga", kStillOpen},
        RenameRefusal{"SideFileTargetTaken",
                      [](const TempDir& d) {
                        // The source has no map of its own, but the target name must be free all
                        // the same: otherwise the renamed document would end up beside a map that
                        // is not its own.
                        d.write("Saga.md.tessmarch-map.json", "{}");
                        return novel_without_extras(d);
                      },
                      "Saga", "Saga.md.tessmarch-map.json already exists. Choose another name."},
        RenameRefusal{"SessionTargetTaken",
                      [](const TempDir& d) {
                        d.write("Saga.session.json", "{}");
                        // This session lists no other document. One that does is left behind, as
                        // WhatDoesNotRefuse shows.
                        d.write("Novel.session.json", R"({"type":"markdown-kanban-session","version":1,"files":[]})");
                        return novel_without_extras(d);
                      },
                      "Saga", "Saga.session.json already exists. Choose another name."},
        RenameRefusal{"TranslationOfTheNewNameExists",
                      [](const TempDir& d) {
                        // Translations belong to a document by their stem, so after the rename
                        // this file would count as a translation of the renamed document, although
                        // Novel.md has none.
                        d.write("Saga_de_v001.json", "{}");
                        return novel_without_extras(d);
                      },
                      "Saga", "Saga_de_v001.json already exists. Choose another name."},
        RenameRefusal{"DocumentTargetTaken",
                      [](const TempDir& d) {
                        d.write("Saga.md", "other");
                        return novel(d);
                      },
                      "Saga", "Saga.md already exists. Choose another name."},
        RenameRefusal{"DanglingLinkAtTheTarget",
                      [](const TempDir& d) {
                        // The link points to nothing, so a check that follows links would report
                        // the name as free. The link itself has to count as taken.
                        fs::create_symlink(d.path("nowhere"), d.path("Saga.md"));
                        return novel(d);
                      },
                      "Saga", "Saga.md already exists. Choose another name."},
        RenameRefusal{"AssetFolderTargetTaken",
                      [](const TempDir& d) {
                        d.write("assets/doc-saga/x.png", "x");
                        return novel(d);
                      },
                      "Saga", "assets/doc-saga already exists. Choose another name."},
        RenameRefusal{"SharedAssetFolder",
                      [](const TempDir& d) {
                        // "My-Novel" and "My Novel" both lead to the folder doc-my-novel. The
                        // folder has to exist for the refusal; without it the same pair of names
                        // is accepted in WhatDoesNotRefuse.
                        d.write("My-Novel.md", "x");
                        d.write("assets/doc-my-novel/a.png", "a");
                        return d.write("My Novel.md", "x");
                      },
                      "Saga", "The asset folder assets/doc-my-novel also belongs to My-Novel.md. Renaming would take "
                              "that project's media away."},
        RenameRefusal{"SessionOfAnotherVersion",
                      [](const TempDir& d) {
                        // A session beside the document that cannot be understood stops the rename
                        // instead of being skipped.
                        d.write("Novel.session.json", R"({"type":"markdown-kanban-session","version":2})");
                        return novel_without_extras(d);
                      },
                      "Saga", kUnsupportedMatchingSessionVersion},
        RenameRefusal{"SessionSourceOfAnotherType",
                      [](const TempDir& d) { return d.write("P.session.json", R"({"type":"other"})"); }, "Saga",
                      kNotTessmarchSession},
        RenameRefusal{"SessionSourceNotJson", [](const TempDir& d) { return d.write("P.session.json", "{"); }, "Saga",
                      "Invalid session: syntax error while parsing object key - unexpected end of input; expected "
                      "string literal at line 1 column 2"},
        RenameRefusal{"LinkedSource",
                      [](const TempDir& d) {
                        // The link leads to a valid document and "Saga" is free, so the link
                        // itself is the only ground for refusal.
                        auto doc = novel(d);
                        fs::create_symlink(doc, d.path("Link.md"));
                        return d.path("Link.md");
                      },
                      "Saga", "Expected a regular file, not a symlink: {root}/Link.md"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RenamePlan, WhatDoesNotRefuse) {
  TempDir dir;
  dir.write("My-Novel.md", "x");
  auto doc = dir.write("My Novel.md", "plain text");
  // The shared asset folder does not exist: nothing of the other project moves.
  auto made = plan_rename(real(), doc, "Saga");
  ASSERT_TRUE(made) << made.error().message;
  EXPECT_FALSE(made->document_content) << "the text names none of its paths";
  // A session of the same name that lists other documents is left alone.
  dir.write("My Novel.session.json", R"({"type":"markdown-kanban-session","version":1,"files":[{"path":"x.md"}]})");
  made = plan_rename(real(), doc, "Saga");
  ASSERT_TRUE(made);
  // Just the document's own move and fingerprint; a session moving along would add one of each.
  EXPECT_EQ(made->moves.size(), 1u);
  EXPECT_EQ(made->fingerprints.size(), 1u);
  // Another case of the same name is a new name.
  EXPECT_TRUE(plan_rename(real(), doc, "my novel"));
}

// Four translations give the shuffle something to disturb. Each plan must come out as the same
// text, whatever order the folder was listed in.
TEST(RenamePlan, ListingOrderNeverShowsInThePlan) {
  TempDir dir;
  auto p = testing::write_novel(dir);
  for (const char* name : {"Novel_de_v1.json", "Novel_fr_v3.json", "Novel_en_v2.json", "Novel_it_v9.json"})
    dir.write(name, "{}");
  files::FaultInjectingFileSystem fake;
  std::mt19937 random(3);
  // The generator is captured by reference, so its state moves on from one shuffle to the next
  // instead of repeating the same order.
  fake.reorder_listings([&](std::vector<std::string>& names) { std::shuffle(names.begin(), names.end(), random); });
  // The reference plan is itself made from a shuffled listing; the rounds below compare plans with
  // each other, not with a fixed order.
  auto first = ordered_json(*plan_rename(fake, p.document, "Saga")).dump();
  for (int round = 0; round < 5; ++round) EXPECT_EQ(ordered_json(*plan_rename(fake, p.document, "Saga")).dump(), first);
}

}  // namespace
}  // namespace tessmarch::projects

// The duplicate plan: its entries and aliases for documents and sessions, the
// copy names after collisions, and answers equal to a plan that reads every
// attempt in full.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "platform/files/fault_injecting_file_system.hpp"
#include "projects/json_text.hpp"
#include "projects/project_common.hpp"
#include "projects/project_files.hpp"
#include "story_map_store/sidecar_path.hpp"
#include "support/temp_dir.hpp"
#include "projects/fixtures.hpp"

namespace tessmarch::projects {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using testing_support::TempDir;

files::FileSystem& real() { return files::real_file_system(); }

// Member and entry order survive in ordered_json, so two plans whose dumps are equal agree in the
// order of their entries as well as in their contents.
std::string dump(const DuplicatePlan& p) { return ordered_json(p).dump(); }

// The plan exactly as written down: every attempt reads its entries in full.
Result<DuplicatePlan> literal_plan(files::FileSystem& fs, const fs::path& path, const std::vector<std::string>& known) {
  // This has to look at the path as given. After canonical() a link would have been replaced by
  // its target and could no longer be refused.
  if (auto c = check_not_symlink(fs, path, FileKind::kFile); !c) return c.error();
  DuplicatePlan out;
  out.source_path = normalize_path_lexically(path);
  auto canonical = fs.canonical(path);
  if (!canonical) return Error(io_error_text(canonical.error()));
  std::vector<fs::path> documents{*canonical};
  // Two layers come back: a failed result ends the plan, while a successful but empty one means
  // there is no session to copy, which the test of *session below tells apart.
  auto session = read_matching_session(fs, *canonical);
  if (!session) return session.error();
  auto split = split_project_file_name(*canonical);
  // Numbering starts without a number: for Novel.md, n = 1 tries "Novel copy.md", n = 2 tries
  // "Novel copy 2.md", and so on up to kMaxCopyAttempts.
  for (int n = 1; n <= kMaxCopyAttempts; ++n) {
    std::string suffix = n == 1 ? " copy" : " copy " + std::to_string(n);
    auto target = join_name(parent_of(*canonical), split->stem + suffix + split->suffix);
    bool collision = path_exists_no_follow(fs, target);
    std::vector<DuplicateEntry> entries;
    PathMap map;
    for (const auto& d : documents) {
      auto copy = target;
      auto side_copy = story_map_store::story_map_sidecar_path(copy);
      // One taken name spoils the attempt for the whole set, so the remaining probes are skipped
      // once a collision is known. The asset folders are compared first because a folder shared by
      // source and copy exists already and would otherwise count as taken.
      if (!collision)
        collision = path_exists_no_follow(fs, copy) || path_exists_no_follow(fs, side_copy) ||
                    (!same_path(project_asset_folder(d), project_asset_folder(copy)) &&
                     path_exists_no_follow(fs, project_asset_folder(copy))) ||
                    path_exists_no_follow(fs, session_path_of(copy));
      // Entries are added even when the attempt has already collided, so an error from any source
      // ends the plan here, not only in the attempt that would be kept. The order document, side
      // file, asset folder is part of the answer, since entries are compared in sequence.
      if (auto a = add_plan_entry(fs, entries, d, copy, false); !a) return a.error();
      if (path_exists_no_follow(fs, story_map_store::story_map_sidecar_path(d)))
        if (auto a = add_plan_entry(fs, entries, story_map_store::story_map_sidecar_path(d), side_copy, false); !a)
          return a.error();
      if (path_exists_no_follow(fs, project_asset_folder(d)))
        if (auto a = add_plan_entry(fs, entries, project_asset_folder(d), project_asset_folder(copy), true); !a)
          return a.error();
      // Keys are canonical paths here; other spellings of the same document are added only once an
      // attempt is free.
      map[d] = copy;
    }
    // The session follows all document entries, and its copy takes its name from the copied
    // document's path.
    if (*session)
      if (auto a = add_plan_entry(fs, entries, **session, session_path_of(target), false); !a) return a.error();
    // Leaving the attempt only now, after its entries were built, is what makes this version read
    // in full. The entries and the map are local to the loop, so nothing of a discarded attempt
    // reaches the result.
    if (collision) continue;
    out.target_path = target;
    out.known_paths = known;
    out.documents = map;
    out.entries = entries;
    // A known path becomes an alias only if it resolves to a document of this plan. One that can't
    // be resolved or that leads elsewhere is passed over without an error, though it stays listed
    // in known_paths.
    for (const auto& k : known) {
      auto r = fs.canonical(k);
      if (r && out.documents.count(*r)) out.documents[fs::path(k)] = out.documents[*r];
    }
    // The spelling the caller used must find the copy too, even where it differs from the
    // canonical path, for example through a linked parent folder.
    out.documents[out.source_path] = target;
    // References inside the session are resolved against the session's own location, e.source.
    // Text that doesn't parse as JSON adds no aliases and doesn't fail the plan.
    for (const auto& e : out.entries)
      if (is_session_file(e.source) && e.original)
        if (auto v = parse_json_text(*e.original)) collect_session_aliases(fs, *v, e.source, out.documents);
    return out;
  }
  return Error(kNoFreeCopyName);
}

TEST(DuplicatePlan, NovelWithSideFileAssetsAndSession) {
  TempDir dir;
  auto p = testing::write_novel(dir);
  // Entries and targets carry canonical paths, while sourcePath keeps the path as given, so the
  // expected values need both forms.
  auto root = fs::canonical(dir.root());
  auto plan_made = plan(real(), p.document, {});
  ASSERT_TRUE(plan_made) << plan_made.error().message;
  const auto r = root.string();
  // A pair of strings inside braces becomes an object with one key, which is how the documents map
  // is written; the empty list needs ordered_json::array(), because empty braces would not give an
  // array. Planning leaves each content equal to its original, and a folder has null for both.
  ordered_json expected = {
      {"sourcePath", p.document.string()},
      {"targetPath", r + "/Novel copy.md"},
      {"knownPaths", ordered_json::array()},
      {"documents", {{r + "/Novel.md", r + "/Novel copy.md"}}},
      {"entries",
       {{{"source", r + "/Novel.md"}, {"target", r + "/Novel copy.md"}, {"directory", false},
         {"original", testing::kNovelText}, {"content", testing::kNovelText}},
        {{"source", r + "/Novel.md.tessmarch-map.json"}, {"target", r + "/Novel copy.md.tessmarch-map.json"},
         {"directory", false}, {"original", testing::kSideText}, {"content", testing::kSideText}},
        {{"source", r + "/assets/doc-novel"}, {"target", r + "/assets/doc-novel-copy"}, {"directory", true},
         {"original", nullptr}, {"content", nullptr}},
        {{"source", r + "/Novel.session.json"}, {"target", r + "/Novel copy.session.json"}, {"directory", false},
         {"original", testing::kSessionText}, {"content", testing::kSessionText}}}}};
  // If the temp folder is itself reached through a link, the given spelling is a second key beside
  // the canonical one.
  if (p.document.string() != r + "/Novel.md") expected["documents"][p.document.string()] = r + "/Novel copy.md";
  EXPECT_EQ(ordered_json(*plan_made).dump(2), expected.dump(2));
}

TEST(DuplicatePlan, AnyTakenNameMovesTheWholeSetToTheNextSuffix) {
  // One name from each of the four things a copy creates. The file x matters only because it makes
  // the folder doc-novel-copy exist.
  const char* kTaken[] = {"Novel copy.md", "assets/doc-novel-copy/x", "Novel copy.session.json",
                          "Novel copy.md.tessmarch-map.json"};
  for (const char* taken : kTaken) {
    SCOPED_TRACE(taken);
    TempDir dir;
    auto p = testing::write_novel(dir);
    dir.write(taken, "taken");
    auto made = plan(real(), p.document, {});
    ASSERT_TRUE(made) << made.error().message;
    EXPECT_EQ(final_name(made->target_path), "Novel copy 2.md");
    for (const auto& e : made->entries) {
      // Asset folders are named with hyphens, so "copy 2" isn't found in doc-novel-copy-2 and that
      // name is accepted separately.
      auto name = final_name(e.target);
      EXPECT_TRUE(name.find("copy 2") != std::string::npos || name == "doc-novel-copy-2") << name;
    }
  }
}

TEST(DuplicatePlan, SessionSourceListsItsDocumentsInPathOrder) {
  TempDir dir;
  dir.write("ch1.md", "one");
  dir.write("sub/ch2.md", "two");
  dir.write("assets/doc-ch1/x.png", "x");
  dir.write("sub/ch2.md.tessmarch-map.json", "{}");
  // The list names ch2 before ch1, and ch1 a second time by its absolute path. The plan must put
  // ch1 first and hold it once.
  auto session = dir.write("Project.session.json",
                           R"({"type":"markdown-kanban-session","version":1,"files":[{"path":"sub/ch2.md"},)"
                           R"({"path":"ch1.md"},{"path":")" + dir.path("ch1.md").string() + R"("}]})");
  auto made = plan(real(), session, {});
  ASSERT_TRUE(made) << made.error().message;
  std::vector<std::string> pairs;
  auto root = fs::canonical(dir.root());
  for (const auto& e : made->entries)
    pairs.push_back(fs::relative(e.source, root).string() + " -> " + fs::relative(e.target, root).string());
  // Each document is followed by its own side file or asset folder, where one exists, and the
  // session closes the list. Copies stay in their source's folder, so ch2 remains under sub.
  EXPECT_EQ(pairs, (std::vector<std::string>{"ch1.md -> ch1 copy.md", "assets/doc-ch1 -> assets/doc-ch1-copy",
                                             "sub/ch2.md -> sub/ch2 copy.md",
                                             "sub/ch2.md.tessmarch-map.json -> sub/ch2 copy.md.tessmarch-map.json",
                                             "Project.session.json -> Project copy.session.json"}));
  EXPECT_EQ(made->target_path, root / "Project copy.session.json");
}

TEST(DuplicatePlan, SessionRefusals) {
  struct Case {
    std::string files;
    std::string error;
  };
  const Case kCases[] = {
      {"[]", kSessionDocumentCount},
      {"[" + [] {
         std::string many;
         // All 1001 items name the same existing document, so the count error shows that items are
         // counted before duplicates are merged.
         for (int i = 0; i < 1001; ++i) many += std::string(i ? "," : "") + R"({"path":"a.md"})";
         return many;
       }() + "]",
       kSessionDocumentCount},
      {R"([{"path":"   "}])", kInvalidSessionDocumentPath},
      {R"([{"path":"a.md\u0000.txt"}])", kInvalidSessionDocumentPath},
      {R"([{"path":"notes.txt"}])", kSessionsOnlyMarkdown},
      {R"("a.md")", kSessionWithoutFiles},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    dir.write("a.md", "a");
    auto session =
        dir.write("P.session.json", R"({"type":"markdown-kanban-session","version":1,"files":)" + c.files + "}");
    auto made = plan(real(), session, {});
    ASSERT_FALSE(made) << c.files;
    EXPECT_EQ(made.error().message, c.error) << c.files.substr(0, 40);
  }
  {
    // A listed link is refused, not followed to the document it points at.
    TempDir dir;
    dir.write("real.md", "r");
    fs::create_symlink(dir.path("real.md"), dir.path("listed.md"));
    auto session = dir.write("P.session.json",
                             R"({"type":"markdown-kanban-session","version":1,"files":[{"path":"listed.md"}]})");
    // Only the folder part of the path in the message is resolved; the last name is still the
    // link's own.
    EXPECT_EQ(plan(real(), session, {}).error().message,
              "Expected a regular file, not a symlink: " + fs::canonical(dir.root()).string() + "/listed.md");
  }
  TempDir dir;
  auto notes = dir.write("Notes.txt", "x");
  EXPECT_EQ(plan(real(), notes, {}).error().message, kChooseProjectFile);
  auto v2 = dir.write("V.session.json", R"({"type":"markdown-kanban-session","version":2,"files":[]})");
  EXPECT_EQ(plan(real(), v2, {}).error().message, "Not a supported Tessmarch session: " + fs::canonical(v2).string());
}

TEST(DuplicatePlan, AliasesThroughALinkedFolderAndTheSessionsOwnReferences) {
  TempDir dir;
  auto p = testing::write_novel(dir, false);
  // The link points back at the project folder, so linked/Novel.md is a regular file behind a
  // linked parent. That passes the symlink check, which concerns the last name only.
  fs::create_directory_symlink(dir.root(), dir.path("linked"));
  auto root = fs::canonical(dir.root());
  // The session names the document relative to itself, once through "..": joined
  // first, that alias is the real document, not "<root>/Novel.md" of another folder.
  dir.write("Novel.session.json",
            R"({"type":"markdown-kanban-session","version":1,"files":[{"path":"Novel.md"}],)"
            R"("assets":[{"origin":{"documentPath":"../)" + root.filename().string() + R"(/Novel.md"}}]})");
  dir.write("Other.md", "other");
  auto via_link = dir.path("linked/Novel.md");
  // Other.md exists but is not part of this plan, so it must not turn up among the keys below.
  auto made = plan(real(), via_link, {dir.path("linked/Novel.md").string(), dir.path("Other.md").string()});
  ASSERT_TRUE(made) << made.error().message;
  std::vector<std::string> keys;
  for (const auto& [k, v] : made->documents) {
    keys.push_back(k.string());
    EXPECT_EQ(v, root / "Novel copy.md") << k;
  }
  std::vector<std::string> expected = {root.string() + "/Novel.md", via_link.string()};
  // The map is walked in PathLess order, so the expected keys are sorted the same way instead of
  // relying on where the temp folder lies.
  std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return PathLess{}(a, b); });
  EXPECT_EQ(keys, expected);
}

TEST(DuplicatePlan, ALinkedSourceIsRefused) {
  TempDir dir;
  auto p = testing::write_novel(dir);
  fs::create_symlink(p.document, dir.path("Link.md"));
  // The message names the link as it was given, which shows the refusal comes before any
  // resolving.
  EXPECT_EQ(plan(real(), dir.path("Link.md"), {}).error().message,
            "Expected a regular file, not a symlink: " + dir.path("Link.md").string());
}

TEST(DuplicatePlan, ListingOrderNeverShowsInThePlan) {
  TempDir dir;
  testing::write_novel(dir);
  auto session = dir.write("P.session.json", R"({"type":"markdown-kanban-session","version":1,"files":[)"
                                             R"({"path":"Novel.md"},{"path":"b.md"},{"path":"a/c.md"}]})");
  dir.write("b.md", "b");
  dir.write("a/c.md", "c");
  files::FaultInjectingFileSystem fake;
  // The fixed seed makes a failing order repeatable, and the generator runs on across rounds, so
  // the shuffles differ. Round 0 is shuffled as well and serves as the baseline.
  std::mt19937 random(7);
  std::string first;
  for (int round = 0; round < 5; ++round) {
    fake.reorder_listings([&](std::vector<std::string>& names) { std::shuffle(names.begin(), names.end(), random); });
    auto made = plan(fake, session, {});
    ASSERT_TRUE(made) << made.error().message;
    if (round == 0) first = dump(*made);
    EXPECT_EQ(dump(*made), first);
  }
}

struct DiskSetup {
  const char* name;
  // Arranges the files in the given folder and returns the document to plan for.
  std::function<fs::path(const TempDir&)> make;
};

TEST(DuplicatePlan, AnswersEqualThePlanThatReadsEveryAttempt) {
  const DiskSetup kSetups[] = {
      {"Plain", [](const TempDir& d) { return testing::write_novel(d).document; }},
      {"ThreeTaken",
       [](const TempDir& d) {
         // Each of the first three attempts is blocked by a different kind of file: the document
         // at "copy", the asset folder at "copy 2", the session at "copy 3". The first free set is
         // "Novel copy 4.md".
         auto p = testing::write_novel(d);
         d.write("Novel copy.md", "1");
         d.write("assets/doc-novel-copy-2/x", "2");
         d.write("Novel copy 3.session.json", "3");
         return p.document;
       }},
      {"SideFileIsAFolder",
       [](const TempDir& d) {
         // The side path exists but is a folder, and the first copy name is taken. The literal
         // plan therefore meets this odd source in an attempt it would discard, and the real plan
         // must still give the same answer or the same error.
         auto p = testing::write_novel(d);
         fs::remove(p.side);
         fs::create_directory(p.side);
         d.write("Novel copy.md", "taken");
         return p.document;
       }},
      {"AssetFolderIsALink",
       [](const TempDir& d) {
         auto p = testing::write_novel(d);
         fs::rename(p.assets, d.path("elsewhere"));
         fs::create_directory_symlink(d.path("elsewhere"), p.assets);
         return p.document;
       }},
      {"SessionOfAnotherVersion",
       [](const TempDir& d) {
         auto p = testing::write_novel(d);
         d.write("Novel.session.json", R"({"type":"markdown-kanban-session","version":3})");
         return p.document;
       }},
  };
  for (const auto& setup : kSetups) {
    SCOPED_TRACE(setup.name);
    TempDir dir;
    auto doc = setup.make(dir);
    // Only our plan goes through the recording file system; the literal one uses the real one, so
    // its repeated reads don't enter the count.
    files::FaultInjectingFileSystem fake;
    auto ours = plan(fake, doc, {doc.string()});
    std::size_t document_opens = 0;
    for (const auto& call : fake.calls())
      if (call.op == files::FileOp::kOpen && call.path == fs::canonical(doc)) ++document_opens;
    auto literal = literal_plan(real(), doc, {doc.string()});
    // Success and failure are both acceptable for a setup, as long as the two plans agree; the
    // message printed belongs to whichever one failed.
    ASSERT_EQ(ours.has_value(), literal.has_value()) << (ours ? literal.error().message : ours.error().message);
    if (ours) {
      EXPECT_EQ(dump(*ours), dump(*literal));
      // With ThreeTaken the literal plan goes through the document four times, once per attempt,
      // while ours may open it only once.
      EXPECT_EQ(document_opens, 1u) << "texts are read for the attempt that is kept only";
    } else {
      EXPECT_EQ(ours.error().message, literal.error().message);
    }
  }
}

}  // namespace
}  // namespace tessmarch::projects

// The shared toolbox: names, paths, link refusals, bounded metadata reads, the
// JSON reader's texts and the matching session.
#include "projects/project_common.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/files/fault_injecting_file_system.hpp"
#include "projects/json_text.hpp"
#include "projects/path_order.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::projects {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

files::FileSystem& real() { return files::real_file_system(); }

TEST(ProjectNames, MarkdownAndSessionFiles) {
  // The last extension decides, in either case of letters. A name that is nothing but ".md" has no
  // extension, and in "/p/x.md/.." the last component is "..", not the file before it.
  const std::pair<const char*, bool> kMarkdown[] = {
      {"/p/Notes.MD", true}, {"/p/a.b.md", true},     {"/p/.md", false},      {"/p/notes.md.bak", false},
      {"/p/notes.mdown", false}, {"/p/Notes.mdx", false}, {"/p/md", false}, {"/p/x.md/..", false}};
  for (auto [path, expected] : kMarkdown) EXPECT_EQ(is_markdown_file(path), expected) << path;
  // The ending is matched without regard to case and must close the name, so a ".bak" after it
  // rules the file out.
  EXPECT_TRUE(is_session_file("/p/Project.Session.JSON"));
  EXPECT_FALSE(is_session_file("/p/Project.session.json.bak"));
}

// A name is cut into stem and suffix so that joining them gives the name back, with the letters of
// the suffix untouched.
TEST(ProjectNames, SplitKeepsTheSuffixAsWritten) {
  struct Case {
    // Stem and suffix are null in the rows that expect an error, and the error is null in the
    // others.
    const char* path;
    const char* stem;
    const char* suffix;
    const char* error;
  };
  // ".session.json" is cut off as one suffix even when nothing is left for the stem, while
  // "a.tar.gz" loses its last part alone. The byte FF occurs nowhere in UTF-8, so that name is
  // invalid rather than lacking an extension.
  const Case kCases[] = {
      {"/p/Project.Session.JSON", "Project", ".Session.JSON", nullptr},
      {"/p/.session.json", "", ".session.json", nullptr},
      {"/p/a.tar.gz", "a.tar", ".gz", nullptr},
      {"/p/Chapter.final.md", "Chapter.final", ".md", nullptr},
      {"/p/README", nullptr, nullptr, kMissingFileExtension},
      {"/p/\xff.md", nullptr, nullptr, kInvalidFilename},
      {"/p/..", nullptr, nullptr, kInvalidFilename},
  };
  for (const auto& c : kCases) {
    auto split = split_project_file_name(c.path);
    if (c.error) {
      ASSERT_FALSE(split) << c.path;
      EXPECT_EQ(split.error().message, c.error);
    } else {
      ASSERT_TRUE(split) << c.path;
      EXPECT_EQ(split->stem, c.stem);
      EXPECT_EQ(split->suffix, c.suffix);
    }
  }
}

TEST(ProjectPaths, ComparedByComponents) {
  // The "." goes, "b/.." cancels out, and the doubled and trailing slashes vanish, which leaves
  // /a/c/d. None of these folders needs to exist.
  EXPECT_EQ(normalize_path_lexically("/a/./b/../c//d/"), fs::path("/a/c/d"));
  // The root is its own parent, so a ".." there is dropped.
  EXPECT_EQ(normalize_path_lexically("/.."), fs::path("/"));
  EXPECT_TRUE(same_path("/p//a/", "/p/a"));
  EXPECT_TRUE(same_path("/p/./a", "/p/a"));
  EXPECT_FALSE(same_path("./a", "a"));  // a leading "." is a component
  // Unlike the normalization above, the comparison does not cancel "..": if "p" were a link, its
  // parent could be another folder.
  EXPECT_FALSE(same_path("/p/../a", "/a"));
  EXPECT_FALSE(same_path("/p/A", "/p/a"));
  // Path order is by component: "/p/a/b" before "/p/a-b", though '-' sorts before '/'.
  EXPECT_TRUE(PathLess{}("/p/a/b", "/p/a-b"));
  // Two spellings that same_path holds equal are one key here, so the second assignment replaces
  // the first value.
  PathMap map;
  map["/p/a/"] = "x";
  map["/p//a"] = "y";
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map.begin()->second, fs::path("y"));
}

TEST(ProjectPaths, ReferencesResolveAgainstTheSessionFolder) {
  TempDir dir;
  dir.write("docs/A.md", "x");
  auto canonical_root = fs::canonical(dir.root());
  // This session file is never written; the references need its folder and not the file.
  auto base = dir.path("s.session.json");
  // A backslash counts as a separator. The file exists, so the answer is its canonical path.
  EXPECT_EQ(resolve_project_reference(real(), base, "docs\\A.md"), canonical_root / "docs/A.md");
  // A missing file cannot be made canonical, so the answer is the session folder joined with the
  // reference.
  EXPECT_EQ(resolve_project_reference(real(), base, "docs\\B.md"), dir.path("docs/B.md"));
  // An absolute reference ignores the session folder and is just tidied.
  EXPECT_EQ(resolve_project_reference(real(), base, "/elsewhere/./B.md"), fs::path("/elsewhere/B.md"));
  // The folder's name comes from the document's stem in lower case: "Novel.md" gives "doc-novel".
  EXPECT_EQ(project_asset_folder("/p/Novel.md"), fs::path("/p/assets/doc-novel"));
}

TEST(ProjectPaths, LinksAndSpecialFilesAreRefused) {
  TempDir dir;
  auto file = dir.write("a.md", "x");
  fs::create_symlink(file, dir.path("link.md"));
  EXPECT_TRUE(check_not_symlink(real(), file, FileKind::kFile));
  EXPECT_EQ(check_not_symlink(real(), dir.path("link.md"), FileKind::kFile).error().message,
            "Expected a regular file, not a symlink: " + dir.path("link.md").string());
  // A folder in a file's place gets the same wording as a link, so the text does not tell the two
  // apart. The next check is the reverse case.
  EXPECT_EQ(check_not_symlink(real(), dir.root(), FileKind::kFile).error().message,
            "Expected a regular file, not a symlink: " + dir.root().string());
  EXPECT_EQ(check_not_symlink(real(), file, FileKind::kFolder).error().message,
            "Expected a regular folder, not a symlink: " + file.string());
  EXPECT_EQ(check_not_symlink(real(), dir.path("none.md"), FileKind::kFile).error().message,
            "Cannot inspect " + dir.path("none.md").string() + ": No such file or directory (os error 2)");
}

TEST(ProjectMetadata, BoundedForMetadataNotForDocuments) {
  TempDir dir;
  // One byte over the limit is the smallest size that must be refused; limit.json below has
  // exactly the limit and must be read whole.
  const std::string big(kMaxMetadataBytes + 1, 'x');
  dir.write("big.json", big);
  dir.write("limit.json", std::string(kMaxMetadataBytes, 'y'));
  dir.write("big.md", big);
  EXPECT_EQ(read_project_metadata(real(), dir.path("big.json")).error().message,
            "Project metadata exceeds 32 MB: " + dir.path("big.json").string());
  EXPECT_EQ(read_project_metadata(real(), dir.path("limit.json"))->size(), kMaxMetadataBytes);
  // The same size passes under an ".md" name, because documents are not bounded here.
  EXPECT_EQ(read_project_metadata(real(), dir.path("big.md"))->size(), big.size());
  // The E9 byte would need two more bytes to be a character in UTF-8, and the text ends there.
  dir.write("latin1.json", "caf\xe9");
  EXPECT_EQ(read_project_metadata(real(), dir.path("latin1.json")).error().message,
            "Cannot read " + dir.path("latin1.json").string() + ": stream did not contain valid UTF-8");
}

TEST(ProjectMetadata, ALinkSwappedInAfterTheCheckIsNeverRead) {
  TempDir dir;
  auto session = dir.write("Novel.session.json", "{}");
  auto secret = dir.write("secret.json", "secret");
  files::FaultInjectingFileSystem fake;
  // Between the check and the open, someone puts a link in the file's place.
  fake.on_call([&](const files::FaultInjectingFileSystem::Call& call) {
    // The earlier status call passes untouched and sees a regular file; the swap happens right
    // before the open goes through.
    if (call.op != files::FileOp::kOpen) return;
    fs::remove(session);
    fs::create_symlink(secret, session);
  });
  auto read = read_project_metadata(fake, session);
  ASSERT_FALSE(read);
  // ELOOP is what an open that refuses links reports. The text is built from the error code,
  // because its number differs between platforms.
  EXPECT_EQ(read.error().message, "Cannot read " + session.string() + ": " + io_error_text(files::io_error(ELOOP)));
}

TEST(ProjectErrors, OsErrorsAndReaderErrorsHaveTheirForms) {
  EXPECT_EQ(io_error_text(files::io_error(ENOSPC)), "No space left on device (os error 28)");
  // The cause is the reader's own wording; the position is ours, by line and column.
  const std::pair<const char*, const char*> kPositions[] = {
      {"{\"a\":\n  tru}", " at line 2 column 6"}, {"{} x", " at line 1 column 4"}, {"", " at line 1 column 1"}};
  // In the first row "tru" fills columns 3 to 5 of the second line, so the brace that breaks it is
  // at column 6. An empty text fails at column 1.
  for (auto [text, where] : kPositions) {
    auto message = parse_json_text(text).error().message;
    // The words between the start and the position belong to the JSON library, so only the two
    // ends are compared.
    EXPECT_TRUE(message.starts_with("syntax error while parsing")) << message;
    EXPECT_TRUE(message.ends_with(where)) << message;
  }
}

TEST(ProjectErrors, NestingBeyondTheLimitIsRefusedWithAPosition) {
  // One bracket more than allowed. The refusal points at the first bracket that is too deep, so
  // column 513 means that 512 levels are accepted.
  const std::string deep = std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']');
  EXPECT_EQ(parse_json_text(deep).error().message, "recursion limit exceeded at line 1 column 513");
  const std::string fine = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
  EXPECT_TRUE(parse_json_text(fine));
  // Brackets inside texts do not count.
  EXPECT_TRUE(parse_json_text("[\"" + std::string(600, '[') + "\"]"));
}

// One row for the search for a document's session. The session text "link" is special: the test
// then puts a symlink in place of the file.
struct SessionCase {
  const char* name;
  std::string session;  // empty: no session file
  // "{path}" in an error text stands for the session file's path, which is known only once the
  // temporary folder exists.
  std::string answer;   // "none", "session" or the error text
};

class MatchingSession : public testing::TestWithParam<SessionCase> {};

TEST_P(MatchingSession, Answers) {
  TempDir dir;
  // References in a session resolve to canonical paths when the file exists, so the document must
  // be canonical as well for the two to match.
  auto doc = fs::canonical(dir.write("Novel.md", "x"));
  const auto& c = GetParam();
  if (c.session == "link") {
    dir.write("other.json", "{}");
    fs::create_symlink(dir.path("other.json"), dir.path("Novel.session.json"));
  } else if (!c.session.empty()) {
    dir.write("Novel.session.json", c.session);
  }
  auto found = read_matching_session(real(), doc);
  // Folds three outcomes into one text: an error, success without a session, and success with one.
  std::string answer = !found ? found.error().message : (*found ? "session" : "none");
  auto expected = c.answer;
  // The 6 is the length of "{path}". Rows without it are compared as they are.
  if (auto at = expected.find("{path}"); at != std::string::npos)
    expected.replace(at, 6, dir.path("Novel.session.json").string());
  EXPECT_EQ(answer, expected);
}

// A foreign type or a non-object means no session, but once the type fits, a wrong version or a
// missing file list is an error. Only the integer 1 is accepted as version, so 1.0 fails. Entries
// that are not objects with a text path are skipped. In NotJson the text has 8 characters, so the
// error is at column 9. The names must be plain letters and digits, because they become test
// names.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchingSession,
    testing::Values(
        SessionCase{"Missing", "", "none"},
        SessionCase{"ListsIt", R"({"type":"markdown-kanban-session","version":1,"files":[{"path":"Novel.md"}]})",
                    "session"},
        SessionCase{"ListsItWithBackslashes",
                    R"({"type":"markdown-kanban-session","version":1,"files":[7,{"path":3},{"path":".\\Novel.md"}]})",
                    "session"},
        SessionCase{"ListsOthersOnly", R"({"type":"markdown-kanban-session","version":1,"files":[{"path":"Other.md"}]})",
                    "none"},
        SessionCase{"ForeignType", R"({"type":"x","version":1,"files":[{"path":"Novel.md"}]})", "none"},
        SessionCase{"NotAnObject", "[1]", "none"},
        SessionCase{"Version2", R"({"type":"markdown-kanban-session","version":2,"files":[]})",
                    kUnsupportedMatchingSessionVersion},
        SessionCase{"VersionFraction", R"({"type":"markdown-kanban-session","version":1.0,"files":[]})",
                    kUnsupportedMatchingSessionVersion},
        SessionCase{"NoFiles", R"({"type":"markdown-kanban-session","version":1})", kMatchingSessionWithoutFiles},
        SessionCase{"NotJson", "{\"type\":", "Invalid matching session {path}: syntax error while parsing value - "
                                             "unexpected end of input; expected '[', '{', or a literal at line 1 column 9"},
        SessionCase{"TooDeep", std::string(600, '[') + std::string(600, ']'),
                    "Invalid matching session {path}: recursion limit exceeded at line 1 column 513"},
        SessionCase{"Link", "link", "Expected a regular file, not a symlink: {path}"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tessmarch::projects

/*
 * Checks the compare-and-swap rule of write_with: the side file is replaced only when its text
 * equals the expected one, and a preserving write first keeps the old bytes in a recovery file.
 * Tables of cases run it on real folders and compare the message, the side file and the whole
 * folder listing. FakeIo replaces the storage where the order of calls or a failure at a certain
 * call matters. Further tests cover the state of the document, unreadable side files, a poisoned
 * write lock and the names given to side, temporary and recovery files.
 */
#include "story_map_store/sidecar_writer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "story_map_store/local_files.hpp"
#include "story_map_store/sidecar_names.hpp"
#include "story_map_store/sidecar_path.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::story_map_store {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

const std::string kOld = R"({"formatVersion":2,"nodes":{"a":[1,2]}})";
// The same JSON as kOld with one trailing space. It must conflict with kOld, which shows that
// texts are compared and not parsed values.
const std::string kOldReformatted = R"({"formatVersion":2,"nodes":{"a":[1,2]}} )";
const std::string kNew = R"({"formatVersion":2,"nodes":{"a":[3,4]}})";

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Matches the full name, including this process's id, so a temporary file or a copy named by
// another process is not taken for a recovery file. If several match, whichever the folder lists
// first is returned.
std::optional<fs::path> recovery_file_in(const fs::path& folder) {
  const std::regex pattern(R"(Story\.md\.tessmarch-map\.json\.recovered-)" + std::to_string(::getpid()) + R"(-\d+)");
  for (const auto& entry : fs::directory_iterator(folder))
    if (std::regex_match(entry.path().filename().string(), pattern)) return entry.path();
  return std::nullopt;
}

struct CasCase {
  const char* name;
  std::optional<std::string> on_disk;
  // nullopt means that the caller saw no side file, which is a claim to be checked and not a
  // request to skip the check.
  std::optional<std::string> expected;
  std::string content;
  bool preserve;
  const char* error;                    // "" for success
  std::optional<std::string> after;     // the side file afterwards
  bool recovery;                        // a recovery file holding `on_disk` exists
};

// A deleted side file conflicts just as a changed one does when some text was expected. When the
// new content equals the text on disk nothing is written, so that row has no recovery file
// although it asks for one. A conflict also leaves no recovery file, because the old text stays in
// place.
const CasCase kCasCases[] = {
    {"AbsentAndNoneExpectedWrites", std::nullopt, std::nullopt, kNew, false, "", kNew, false},
    {"AbsentPreservingMakesNoRecovery", std::nullopt, std::nullopt, kNew, true, "", kNew, false},
    {"AbsentButTextExpectedConflicts", std::nullopt, kOld, kNew, false, kChangedOnDisk, std::nullopt, false},
    {"PresentButNoneExpectedConflicts", kOld, std::nullopt, kNew, true, kChangedOnDisk, kOld, false},
    {"PresentAndOtherTextExpectedConflicts", kOld, kOldReformatted, kNew, true, kChangedOnDisk, kOld, false},
    {"PresentEqualAndSameContentLeavesFileAlone", kOld, kOld, kOld, true, "", kOld, false},
    {"PresentEqualAndNewContentWrites", kOld, kOld, kNew, false, "", kNew, false},
    {"PresentEqualAndNewContentPreserves", kOld, kOld, kNew, true, "", kNew, true},
};

class CompareAndSwap : public testing::TestWithParam<CasCase> {
 protected:
  TempDir dir_;
  fs::path document_ = dir_.write("Story.md", "# Board\n");
  fs::path sidecar_ = story_map_sidecar_path(document_);
};

TEST_P(CompareAndSwap, DecidesByTheTextOnDisk) {
  const auto& c = GetParam();
  // Stays 0 when the row starts without a side file; the inode check at the end skips such rows.
  ino_t inode_before = 0;
  if (c.on_disk) {
    dir_.write("Story.md.tessmarch-map.json", *c.on_disk);
    struct stat st {};
    ASSERT_EQ(::stat(sidecar_.c_str(), &st), 0);
    inode_before = st.st_ino;
  }

  auto outcome = write_with(document_, c.expected, c.content, c.preserve, LocalFiles());
  EXPECT_EQ(outcome ? "" : outcome.error().message, c.error);

  auto after = LocalFiles().read(sidecar_);
  ASSERT_TRUE(after);
  // Compares optionals, so an empty `after` demands that the file is absent and not merely empty.
  EXPECT_EQ(*after, c.after);
  auto recovery = recovery_file_in(dir_.root());
  // Must stop the test on a mismatch: the block below dereferences on_disk, which is set in the
  // table wherever a recovery file is expected.
  ASSERT_EQ(recovery.has_value(), c.recovery);
  if (recovery) {
    EXPECT_EQ(dir_.read(recovery->filename().string()), *c.on_disk);
  }

  // Builds the exact set of names allowed in the folder, so a forgotten temporary file or a
  // surplus recovery file fails the row.
  std::set<std::string> expected_names{"Story.md"};
  if (c.after) expected_names.insert(sidecar_.filename().string());
  if (recovery) expected_names.insert(recovery->filename().string());
  auto names = names_in(dir_.root());
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected_names) << "no temporary file stays";

  // Selects the rows where the text is the same before and after: two conflicts and the write of
  // equal content. Text alone could not reveal a needless replace, but moving a new file over the
  // old one changes the inode.
  if (c.on_disk && c.after == c.on_disk && !c.recovery) {
    struct stat st {};
    ASSERT_EQ(::stat(sidecar_.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, inode_before) << "an unchanged or refused write must not replace the file";
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, CompareAndSwap, testing::ValuesIn(kCasCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(WriteWith, SecondWriteExpectingNoFileConflictsOnceOneExists) {
  TempDir dir;
  auto document = dir.write("Story.md", "");
  // The first write creates the file, so the same expectation of no file is out of date for the
  // second one. Two callers that both saw nothing therefore cannot overwrite each other.
  ASSERT_TRUE(write_with(document, std::nullopt, kOld, false, LocalFiles()));
  auto again = write_with(document, std::nullopt, kNew, false, LocalFiles());
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().message, kChangedOnDisk);
  EXPECT_EQ(dir.read("Story.md.tessmarch-map.json"), kOld);
}

struct DocumentCase {
  const char* name;
  const char* setup;  // "missing", "directory", "link"
  const char* error;
};

constexpr DocumentCase kDocumentCases[] = {
    {"Deleted", "missing", kDocumentUnavailable},
    {"ReplacedByAFolder", "directory", kDocumentUnavailable},
    {"LinkToADocumentIsFollowed", "link", ""},
};

class DocumentState : public testing::TestWithParam<DocumentCase> {};

TEST_P(DocumentState, DecidesWhetherTheMapMayBeWritten) {
  const auto& c = GetParam();
  TempDir dir;
  // Only a path so far; in the "missing" case nothing is ever created there.
  fs::path document = dir.path("Story.md");
  const std::string setup = c.setup;
  if (setup == "directory") fs::create_directory(document);
  // The document is a link into a subfolder. The map is looked for beside the link, at the path
  // derived from its own name, and not beside the real file.
  if (setup == "link") fs::create_symlink(dir.write("real/Story.md", ""), document);

  auto outcome = write_with(document, std::nullopt, kNew, false, LocalFiles());
  EXPECT_EQ(outcome ? "" : outcome.error().message, c.error);
  // The side file must exist exactly when no error is expected, so a refused write may not leave
  // one behind.
  EXPECT_EQ(fs::exists(story_map_sidecar_path(document)), std::string(c.error).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentState, testing::ValuesIn(kDocumentCases),
                         [](const auto& p) { return std::string(p.param.name); });

// In-memory storage that records what it was asked and fails on command.
class FakeIo final : public SidecarIo {
 public:
  std::optional<std::string> stored;
  // recovery_error serves both create_new and copy_new; the call log tells which of the two was
  // used.
  std::optional<std::string> read_error, recovery_error, replace_error;
  // Takes effect before read_error and raises an exception instead of returning an error, which is
  // how the lock test leaves write_with abnormally.
  bool throw_on_read = false;
  // Mutable because the interface methods are const. A call is logged before its failure is
  // decided, so failed calls appear too.
  mutable std::vector<std::string> calls;

  Result<std::optional<std::string>> read(const fs::path&) const override {
    calls.push_back("read");
    if (throw_on_read) throw std::runtime_error("read exploded");
    if (read_error) return Error(*read_error);
    return stored;
  }
  Result<void> replace(const fs::path& path, std::string_view bytes) const override {
    // Logs the file name without the folder, which keeps the entries independent of the temporary
    // folder's path.
    calls.push_back("replace " + path.filename().string());
    if (replace_error) return Error(*replace_error);
    // The interface makes this method const, yet later reads should see the new text. The cast is
    // valid only while the FakeIo object itself is not declared const, as holds for the ones in
    // these tests.
    const_cast<FakeIo*>(this)->stored = std::string(bytes);
    return ok();
  }
  Result<void> create_new(const fs::path& path, std::string_view) const override {
    // The bytes are not kept, so tests on the fake can check that a copy was asked for but not
    // what it held.
    calls.push_back("create_new " + path.filename().string());
    if (recovery_error) return Error(*recovery_error);
    return ok();
  }
  Result<void> copy_new(const fs::path&, const fs::path& target) const override {
    calls.push_back("copy_new " + target.filename().string());
    if (recovery_error) return Error(*recovery_error);
    return ok();
  }
};

class WriteWithFakeIo : public testing::Test {
 protected:
  TempDir dir_;
  // The document is a real file even though the side file is faked: write_with refuses a missing
  // document, and the fake has no say in that.
  fs::path document_ = dir_.write("Story.md", "");
  FakeIo io_;
};

TEST_F(WriteWithFakeIo, ReadErrorIsAnsweredUnchanged) {
  io_.read_error = "Input/output error";
  auto outcome = write_with(document_, std::nullopt, kNew, false, io_);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().message, "Input/output error");
  // The log must hold the read alone, so after a failed read neither a copy nor a replace is
  // tried.
  EXPECT_EQ(io_.calls, std::vector<std::string>{"read"});
}

TEST_F(WriteWithFakeIo, FailedRecoveryCopyPreventsTheWrite) {
  io_.stored = kOld;
  io_.recovery_error = "No space left on device";
  auto outcome = write_with(document_, kOld, kNew, true, io_);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().message, "No space left on device");
  EXPECT_EQ(io_.stored, kOld);
  // Two calls mean the read and the attempted copy, with no replace after them. The assertion also
  // guards the index below.
  ASSERT_EQ(io_.calls.size(), 2u);
  // Only the start of the name is compared, since the process id and counter that follow vary
  // between runs.
  EXPECT_TRUE(io_.calls[1].starts_with("create_new Story.md.tessmarch-map.json.recovered-")) << io_.calls[1];
}

TEST_F(WriteWithFakeIo, ReplaceErrorIsAnswered) {
  io_.replace_error = "Read-only file system";
  auto outcome = write_with(document_, std::nullopt, kNew, false, io_);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().message, "Read-only file system");
}

TEST_F(WriteWithFakeIo, ContentOverTheLimitIsRefusedBeforeAnyRead) {
  // Blanks are enough here: write_with checks the length of the content and accepts text that is
  // not a JSON object.
  const std::string at_limit(kMaxSidecarBytes, ' ');
  EXPECT_TRUE(write_with(document_, std::nullopt, at_limit, false, io_));
  // The accepted write logged its own calls, which would hide whether the refused one made any. It
  // also left text in the fake, so a read would now lead to a conflict message instead of the size
  // message.
  io_.calls.clear();
  const std::string over(kMaxSidecarBytes + 1, ' ');
  auto outcome = write_with(document_, std::nullopt, over, false, io_);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().message, kSidecarTooLarge);
  EXPECT_TRUE(io_.calls.empty());
}

TEST_F(WriteWithFakeIo, FailedCopyOfAnUnreadableFileKeepsIt) {
  // The fake builds its error from this text alone, which must be enough for write_with to take
  // the path for unreadable files.
  io_.read_error = kNotUtf8;
  io_.recovery_error = "No space left on device";
  auto outcome = write_with(document_, std::nullopt, kNew, true, io_);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().message, "No space left on device");
  ASSERT_EQ(io_.calls.size(), 2u);
  // The old content could not be read as text, so the file is copied by path with copy_new;
  // readable text goes through create_new.
  EXPECT_TRUE(io_.calls[1].starts_with("copy_new Story.md.tessmarch-map.json.recovered-")) << io_.calls[1];
}

// A side file no reader takes can be replaced only by a preserving write that read
// nothing; its bytes are kept first, exactly.
struct UnreadableCase {
  const char* name;
  std::string bytes;
  std::optional<std::string> expected;
  bool preserve;
  const char* error;  // "" when the write goes through
};

const std::string kNotUtf8Bytes = std::string("{\"formatVersion\":1,\"x\":\"") + '\xff' + "\"}";
// Blanks are valid UTF-8, so this content is refused for its size alone, one byte over the limit.
const std::string kOversized = std::string(kMaxSidecarBytes + 1, ' ');

// Both kinds of unreadable file need the same two conditions, no expected text and preserve set.
// If either is missing, the read error comes back as it was and the file stays.
const UnreadableCase kUnreadableCases[] = {
    {"NotUtf8IsReplacedAndKept", kNotUtf8Bytes, std::nullopt, true, ""},
    {"OversizedIsReplacedAndKept", kOversized, std::nullopt, true, ""},
    {"NotUtf8WithoutPreserveStays", kNotUtf8Bytes, std::nullopt, false, kNotUtf8},
    {"NotUtf8WithExpectedTextStays", kNotUtf8Bytes, kOld, true, kNotUtf8},
    {"OversizedWithoutPreserveStays", kOversized, std::nullopt, false, kSidecarTooLarge},
};

class UnreadableSidecar : public testing::TestWithParam<UnreadableCase> {
 protected:
  TempDir dir_;
  fs::path document_ = dir_.write("Story.md", "# Board\n");
  fs::path sidecar_ = story_map_sidecar_path(document_);
};

TEST_P(UnreadableSidecar, IsKeptBeforeItIsReplaced) {
  const auto& c = GetParam();
  dir_.write("Story.md.tessmarch-map.json", c.bytes);
  auto outcome = write_with(document_, c.expected, kNew, c.preserve, LocalFiles());
  const auto recovery = recovery_file_in(dir_.root());
  if (std::string(c.error).empty()) {
    ASSERT_TRUE(outcome) << outcome.error().message;
    EXPECT_EQ(dir_.read("Story.md.tessmarch-map.json"), kNew);
    ASSERT_TRUE(recovery);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts on failure, over 32 MB
    // each in the oversized rows.
    EXPECT_TRUE(dir_.read(recovery->filename().string()) == c.bytes);
  } else {
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().message, c.error);
    EXPECT_TRUE(dir_.read("Story.md.tessmarch-map.json") == c.bytes);
    EXPECT_FALSE(recovery);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableSidecar, testing::ValuesIn(kUnreadableCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Uses the arguments that let an unreadable regular file be replaced, and shows that they do not
// extend to a link or a pipe. The link's target is itself not UTF-8, so following it would lead
// into the replacing path.
TEST(UnreadableSidecarKinds, LinksAndSpecialFilesAreStillRefused) {
  TempDir dir;
  const auto document = dir.write("Story.md", "# Board\n");
  const auto sidecar = story_map_sidecar_path(document);
  const auto target = dir.write("elsewhere.json", kNotUtf8Bytes);
  fs::create_symlink(target, sidecar);
  auto linked = write_with(document, std::nullopt, kNew, true, LocalFiles());
  ASSERT_FALSE(linked);
  EXPECT_NE(linked.error().message.find("symbolic link"), std::string::npos) << linked.error().message;
  EXPECT_TRUE(dir.read("elsewhere.json") == kNotUtf8Bytes);
  fs::remove(sidecar);
  ASSERT_EQ(::mkfifo(sidecar.c_str(), 0600), 0);
  auto fifo = write_with(document, std::nullopt, kNew, true, LocalFiles());
  ASSERT_FALSE(fifo);
  EXPECT_NE(fifo.error().message.find("not a regular file"), std::string::npos) << fifo.error().message;
  EXPECT_FALSE(recovery_file_in(dir.root()));
}

TEST(WriteLockPoisoning, LaterWritesReportThePoisonedLock) {
  // The threadsafe style starts the test binary afresh for the child instead of only forking, so
  // the child does not inherit locks held by other threads. In the child the first write throws
  // inside read, and the second no longer throws but must still report the poisoned lock. Exit
  // code 0 stands for exactly that message.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In a child process: a poisoned lock stays poisoned for the life of the process.
  EXPECT_EXIT(
      {
        TempDir dir;
        auto document = dir.write("Story.md", "");
        FakeIo io;
        io.throw_on_read = true;
        try {
          (void)write_with(document, std::nullopt, kNew, false, io);
        } catch (const std::runtime_error&) {
        }
        io.throw_on_read = false;
        auto outcome = write_with(document, std::nullopt, kNew, false, io);
        std::_Exit(!outcome && outcome.error().message == "poisoned lock: another task failed inside" ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(SidecarNames, TemporaryAndRecoveryNamesShareOneCounter) {
  const fs::path sidecar = "/books/Story.md.tessmarch-map.json";
  const auto pid = std::to_string(::getpid());
  // Sampled rather than assumed to be zero, since earlier tests in the process may have advanced
  // it. Nothing else may take a name between this line and the two calls.
  const auto n = TEMP_COUNTER.load();
  // The order of the calls matters: if the counter is at 5, the recovery name ends in -5 and the
  // temporary name made after it ends in .6.tmp.
  EXPECT_EQ(recovery_path(sidecar).string(),
            "/books/Story.md.tessmarch-map.json.recovered-" + pid + "-" + std::to_string(n));
  EXPECT_EQ(temporary_path(sidecar).string(),
            "/books/Story.md.tessmarch-map.json." + pid + "." + std::to_string(n + 1) + ".tmp");
}

TEST(SidecarPath, AppendsTheSuffixToTheWholeName) {
  EXPECT_EQ(story_map_sidecar_path("/books/Story.md").string(), "/books/Story.md.tessmarch-map.json");
  EXPECT_EQ(story_map_sidecar_path("/books/notes").string(), "/books/notes.tessmarch-map.json");
}

}  // namespace
}  // namespace tessmarch::story_map_store

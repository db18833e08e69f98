// File revisions: hashing, sameness, the JSON reader and file times.
#include "document_io/file_revision.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "document_io/detail/json_fields.hpp"
#include "fixtures.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::document_io {
namespace {

using nlohmann::json;

// The SHA-256 digest of zero bytes, in lower-case hex.
constexpr char kEmptySha[] = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

TEST(ComputeRevision, EmptyFileHasSizeZeroAndTheDigestOfNothing) {
  testing_support::TempDir dir;
  auto file = dir.write("empty.md", "");
  // A set time makes the result predictable: 1,700,000,000 seconds become 1,700,000,000,000
  // milliseconds.
  testing::set_mtime(file, 1'700'000'000);
  auto revision = compute_revision(file, "");
  ASSERT_TRUE(revision);
  EXPECT_EQ(revision->size, 0u);
  EXPECT_EQ(revision->hash, kEmptySha);
  EXPECT_EQ(revision->mtime_ms, 1'700'000'000'000u);
}

TEST(ComputeRevision, SizeComesFromTheFileAndHashFromTheText) {
  testing_support::TempDir dir;
  auto file = dir.write("a.md", "on disk");
  // File and text differ on purpose. Size 7 is that of "on disk", while the digest is that of
  // "abc", so nothing checks that the two belong together: the caller has to pass the text the
  // file holds.
  auto revision = compute_revision(file, "abc");
  ASSERT_TRUE(revision);
  EXPECT_EQ(revision->size, 7u);
  EXPECT_EQ(revision->hash, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(ComputeRevision, FileBefore1970HasNoTime) {
  testing_support::TempDir dir;
  auto file = dir.write("old.md", "x");
  // One day before 1970. The milliseconds are unsigned and cannot hold a negative time, so there
  // is none.
  testing::set_mtime(file, -86'400);
  auto revision = compute_revision(file, "x");
  ASSERT_TRUE(revision);
  EXPECT_EQ(revision->mtime_ms, std::nullopt);
  // A missing time is written as null, and its key is not dropped.
  EXPECT_EQ(nlohmann::ordered_json(*revision).dump(),
            R"({"mtimeMs":null,"size":1,"hash":")" + sha256_hex("x") + R"("})");
}

TEST(ComputeRevision, MissingFileAnswersTheSystemsError) {
  auto revision = compute_revision("/no/such/file.md", "x");
  ASSERT_FALSE(revision);
  EXPECT_EQ(revision.error().message, "No such file or directory");
}

TEST(MtimeMs, TruncatesAndCaps) {
  // One second and 999,999,999 nanoseconds make 1999.999999 milliseconds, cut to 1999 rather than
  // rounded to 2000.
  EXPECT_EQ(mtime_ms_of(1, 999'999'999), 1999u);
  EXPECT_EQ(mtime_ms_of(-1, 0), std::nullopt);
  // The largest number of seconds times 1000 does not fit in 64 bits, so the result stops at the
  // maximum instead of wrapping to a small time.
  EXPECT_EQ(mtime_ms_of(std::numeric_limits<std::int64_t>::max(), 0), std::numeric_limits<std::uint64_t>::max());
}

// The time takes no part, so a file touched without a change of content still counts as the same.
// Hashes are compared letter by letter, so upper-case hex does not match.
TEST(SameRevision, SizeAndHashOnly) {
  FileRevision a{100, 5, "abc"};
  EXPECT_TRUE(same_revision(a, FileRevision{999, 5, "abc"}));
  EXPECT_FALSE(same_revision(a, FileRevision{100, 6, "abc"}));
  EXPECT_FALSE(same_revision(a, FileRevision{100, 5, "ABC"}));
}

struct ReadCase {
  const char* name;
  const char* text;
  const char* error;  // "" when accepted
};

// The time may be absent or null, but size and hash are required. A negative size is an invalid
// value, a fractional one an invalid type.
constexpr ReadCase kRead[] = {
    {"Full", R"({"mtimeMs":5,"size":1,"hash":"h"})", ""},
    {"MtimeMissing", R"({"size":1,"hash":"h"})", ""},
    {"MtimeNull", R"({"mtimeMs":null,"size":1,"hash":"h"})", ""},
    {"OtherFieldsIgnored", R"({"size":1,"hash":"h","etag":"x"})", ""},
    {"HashMissing", R"({"size":1})", "missing field `hash`"},
    {"SizeMissing", R"({"hash":"h"})", "missing field `size`"},
    {"NegativeSize", R"({"size":-1,"hash":"h"})", "invalid value: integer `-1`, expected u64"},
    {"FractionalSize", R"({"size":1.5,"hash":"h"})", "invalid type: floating point `1.5`, expected u64"},
    {"HashNotText", R"({"size":1,"hash":3})", "invalid type: integer `3`, expected a string"},
    {"DuplicateField", R"({"size":1,"size":2,"hash":"h"})", "duplicate field `size`"},
};

class ReadRevision : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadRevision, AcceptsOrNamesTheFault) {
  // The text goes through parse_strict because json::parse quietly keeps one of two equal keys,
  // and the duplicate row could then never fail.
  std::string error;
  try {
    (void)detail::parse_strict(GetParam().text).get<FileRevision>();
  } catch (const std::exception& e) {
    error = e.what();
  }
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadRevision, ::testing::ValuesIn(kRead),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ReadRevisionValue, MissingTimeReadsAsNone) {
  auto revision = json::parse(R"({"size":3,"hash":"h"})").get<FileRevision>();
  EXPECT_EQ(revision, (FileRevision{std::nullopt, 3, "h"}));
}

TEST(Snapshots, KeysOfTheReadResults) {
  FileSnapshot snapshot{DocumentHandle::from_path("/a.md"), "text", FileRevision{1, 4, "h"}};
  nlohmann::ordered_json j = snapshot;
  EXPECT_EQ(j["handle"]["path"], "/a.md");
  EXPECT_EQ(j["content"], "text");
  EXPECT_EQ(j["revision"]["mtimeMs"], 1);
  nlohmann::ordered_json content = FileContent{"t", FileRevision{std::nullopt, 1, "h"}};
  // The content form has just content and revision. Unlike the snapshot above, it carries no
  // handle.
  EXPECT_EQ(content.size(), 2u);
  EXPECT_TRUE(content["revision"]["mtimeMs"].is_null());
}

}  // namespace
}  // namespace tessmarch::document_io

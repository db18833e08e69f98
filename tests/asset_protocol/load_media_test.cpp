// What a media request is answered with, over a small tree with a granted assets
// folder, a folder outside it and links in both directions.
#include "asset_protocol/load_media.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

#include "asset_protocol/media_response.hpp"
#include "fixtures.hpp"
#include "platform/files/fault_injecting_file_system.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::asset_protocol {
namespace {

namespace fsys = std::filesystem;
using testing::asset_url;
using testing::header;
using testing::text_of;

// Handed to the loader with each request, and expected back in the allow-origin header of
// successes and refusals alike.
constexpr char kOrigin[] = "tessmarch://localhost";
// The largest file served whole, 64 * 1024 * 1024 bytes. The tree holds one file of exactly this
// size and one a byte longer, so both sides of the limit are tested.
constexpr std::uint64_t kLimit = 67'108'864;

// Starts with the eight-byte PNG signature, so the type can be told from the content whatever the
// file is called. Each later byte follows from its position: at 8 it is (8 * 7 + 3) % 251 = 59.
// The pattern repeats after 251 bytes, so a slice taken a little too early or late does not match.
// The final resize also shortens the signature when fewer than eight bytes are asked for.
std::string pattern_bytes(std::size_t size) {
  std::string bytes = "\x89PNG\r\n\x1a\n";
  while (bytes.size() < size) bytes.push_back(static_cast<char>((bytes.size() * 7 + 3) % 251));
  bytes.resize(size);
  return bytes;
}

// Growing an empty file leaves a hole that reads as zeros, so the large files take little disk
// space where the file system supports holes.
void sparse_file(const fsys::path& path, std::uint64_t size) {
  std::ofstream(path, std::ios::binary).close();
  fsys::resize_file(path, size);
}

// Reads the expected bytes straight from the system, apart from the code under test. Near the end
// of the file the result is shorter than asked, and a failed read gives an empty string; both then
// differ from a body of the announced length.
std::string slice_of(const fsys::path& path, std::uint64_t offset, std::uint64_t length) {
  std::string bytes(length, '\0');
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  auto got = ::pread(fd, bytes.data(), length, static_cast<off_t>(offset));
  ::close(fd);
  bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return bytes;
}

// Holds the files together with the scope that grants the assets folder. The folder outside is
// reachable through two links but has no grant of its own, so requests through them test where a
// link leads, not how its path is spelled.
class MediaTree {
 public:
  MediaTree() {
    dir_.write("assets/doc/a.png", pattern_bytes(1000));
    dir_.write("assets/doc/empty.mp3", "");
    dir_.write("assets/doc/picture.SVG", "just words, no signature");
    dir_.write("assets/doc/page.html", "<script>alert(1)</script>");
    dir_.write("assets/doc/data.xyz", "plain words");
    dir_.write("assets/doc/Grüße.png", pattern_bytes(300));
    // Known only by its signature, which takes its first 8 bytes.
    dir_.write("assets/doc/signed.data", pattern_bytes(1000));
    dir_.write("outside/secret.png", pattern_bytes(200));
    fsys::create_directories(dir_.path("assets/doc/folder"));
    sparse_file(dir_.path("assets/doc/limit.bin"), kLimit);
    sparse_file(dir_.path("assets/doc/over.bin"), kLimit + 1);
    sparse_file(dir_.path("assets/doc/huge.mp4"), 100 * 1024 * 1024);
    fsys::create_symlink(dir_.path("assets/doc/a.png"), dir_.path("assets/doc/inner-link.png"));
    fsys::create_directory_symlink(dir_.path("outside"), dir_.path("assets/doc/link-out"));
    fsys::create_symlink(dir_.path("outside/secret.png"), dir_.path("assets/doc/file-link-out.png"));
    (void)scope_.allow_tree(dir_.path("assets"));
  }
  const testing_support::TempDir& dir() const { return dir_; }
  shell::AccessScope& scope() { return scope_; }
  // Joins plain text, so a ".." in a table row is still there when the URL is made.
  std::string path(const std::string& relative) const { return dir_.root().string() + "/" + relative; }

 private:
  testing_support::TempDir dir_;
  shell::AccessScope scope_;
};

// The tree is made once: three of its files are tens of megabytes (sparse).
MediaTree& tree() {
  // Built at the first call and then shared by the tests that use it, so they must leave its files
  // and grants as they are. Tests that delete, shorten or replace a file make a temporary folder
  // and a scope of their own.
  static MediaTree made;
  return made;
}

// A null range leaves the header out altogether, which asks for the whole file and is not the same
// as an empty header.
shell::UriResponse serve(const std::string& method, const std::string& url, const char* range = nullptr) {
  shell::UriRequest request;
  request.method = method;
  request.uri = url;
  if (range) request.headers["range"] = range;
  return load_media_response(request, kOrigin, tree().scope());
}

// Describes a request and the reply's status, headers and body. The body is given as a place in
// the file on disk rather than as bytes, so a row can stand for a reply of 64 MiB.
struct ReplyCase {
  const char* name;
  const char* method;
  // Relative to the tree; or a whole URL when it starts with "asset:", where
  // {root} is the tree's path and {rel} the same without its first "/".
  const char* target;
  const char* range;  // nullptr: no header
  int status;
  const char* content_type;   // nullptr: not checked; "multipart" for a multipart reply
  const char* content_range;  // "<none>": must be absent
  // Compared as text. The rows for partial replies expect it to be absent, while whole files and
  // HEAD replies announce the file's size.
  const char* content_length;
  std::int64_t body_first;  // -1: empty body; -2: not compared
  std::int64_t body_length;
};

// Must be the same text that header() returns for an absent header; that is how a row demands that
// a header is not there.
constexpr char kNone[] = "<none>";
// A marker rather than a real type. The boundary differs from reply to reply, so for these rows
// only the beginning of the content type is compared.
constexpr char kMultipart[] = "multipart";

constexpr ReplyCase kReplyCases[] = {
    {"WholeSmallImage", "GET", "assets/doc/a.png", nullptr, 200, "image/png", kNone, "1000", 0, 1000},
    {"HeadGivesTheSizeWithoutBody", "HEAD", "assets/doc/huge.mp4", nullptr, 200, "video/mp4", kNone, "104857600", -1, 0},
    {"HeadIgnoresTheRange", "HEAD", "assets/doc/a.png", "bytes=0-1", 200, "image/png", kNone, "1000", -1, 0},
    {"WholeFileAtTheLimit", "GET", "assets/doc/limit.bin", nullptr, 200, "application/octet-stream", kNone, "67108864", 0, 67108864},
    {"WholeFileOneByteOverTheLimit", "GET", "assets/doc/over.bin", nullptr, 413, nullptr, kNone, kNone, -1, 0},
    {"OpenRangeOfTheLargerFileIsCutAt1MiB", "GET", "assets/doc/over.bin", "bytes=0-", 206, "application/octet-stream", "bytes 0-1048575/67108865", kNone, 0, 1048576},
    {"SingleRange", "GET", "assets/doc/a.png", "bytes=100-199", 206, "image/png", "bytes 100-199/1000", kNone, 100, 100},
    {"SuffixRange", "GET", "assets/doc/a.png", "bytes=-100", 206, "image/png", "bytes 900-999/1000", kNone, 900, 100},
    {"SuffixLongerThanTheFile", "GET", "assets/doc/a.png", "bytes=-5000", 206, "image/png", "bytes 0-999/1000", kNone, 0, 1000},
    {"LastBytePastTheEndIsClipped", "GET", "assets/doc/a.png", "bytes=990-2000", 206, "image/png", "bytes 990-999/1000", kNone, 990, 10},
    {"RangeOverTheStartNamesTheTypeFromItsBytes", "GET", "assets/doc/signed.data", "bytes=0-", 206, "image/png", "bytes 0-999/1000", kNone, 0, 1000},
    {"RangeShorterThanTheSignatureStillGetsTheType", "GET", "assets/doc/signed.data", "bytes=0-3", 206, "image/png", "bytes 0-3/1000", kNone, 0, 4},
    {"RangeAfterTheStartStillGetsTheType", "GET", "assets/doc/signed.data", "bytes=500-599", 206, "image/png", "bytes 500-599/1000", kNone, 500, 100},
    {"HeadGetsTheTypeFromTheStart", "HEAD", "assets/doc/signed.data", nullptr, 200, "image/png", kNone, "1000", -1, 0},
    {"TwoRangesAreMultipart", "GET", "assets/doc/a.png", "bytes=0-99,200-299", 206, kMultipart, kNone, kNone, -2, 0},
    {"EightRangesAreServed", "GET", "assets/doc/a.png", "bytes=0-0,2-2,4-4,6-6,8-8,10-10,12-12,14-14", 206, kMultipart, kNone, kNone, -2, 0},
    {"NineRangesAreRefused", "GET", "assets/doc/a.png", "bytes=0-0,2-2,4-4,6-6,8-8,10-10,12-12,14-14,16-16", 416, nullptr, "bytes */1000", kNone, -1, 0},
    {"RangeStartingPastTheEnd", "GET", "assets/doc/a.png", "bytes=5000-", 416, nullptr, "bytes */1000", kNone, -1, 0},
    {"EmptyFileWithARange", "GET", "assets/doc/empty.mp3", "bytes=0-", 416, nullptr, "bytes */0", kNone, -1, 0},
    {"EmptyFileWhole", "GET", "assets/doc/empty.mp3", nullptr, 200, "application/octet-stream", kNone, "0", -1, 0},
    {"MalformedRange", "GET", "assets/doc/a.png", "bytes=abc", 416, nullptr, "bytes */1000", kNone, -1, 0},
    {"OneMalformedSpecSpoilsTheHeader", "GET", "assets/doc/a.png", "bytes=0-1,x-2", 416, nullptr, "bytes */1000", kNone, -1, 0},
    {"OtherRangeUnit", "GET", "assets/doc/a.png", "items=0-1", 416, nullptr, "bytes */1000", kNone, -1, 0},
    {"ReversedRange", "GET", "assets/doc/a.png", "bytes=200-100", 416, nullptr, "bytes */1000", kNone, -1, 0},
    {"PostIsNotAllowed", "POST", "assets/doc/a.png", nullptr, 405, nullptr, kNone, kNone, -1, 0},
    {"EncodedParentPart", "GET", "assets/doc/../doc/a.png", nullptr, 403, nullptr, kNone, kNone, -1, 0},
    {"PlainParentPart", "GET", "asset://localhost/%2F{rel}/assets/doc/../doc/a.png", nullptr, 403, nullptr, kNone, kNone, -1, 0},
    {"UndecodedPathIsNotAbsolute", "GET", "asset://localhost{root}/assets/doc/a.png", nullptr, 403, nullptr, kNone, kNone, -1, 0},
    {"PathNotUtf8", "GET", "asset://localhost/%2F{rel}%2Fassets%2Fdoc%2F%FF.png", nullptr, 400, nullptr, kNone, kNone, -1, 0},
    {"PathWithNul", "GET", "asset://localhost/%2F{rel}%2Fassets%2Fdoc%2Fa.png%00.txt", nullptr, 403, nullptr, kNone, kNone, -1, 0},
    {"EmptyPath", "GET", "asset://localhost/", nullptr, 403, nullptr, kNone, kNone, -1, 0},
    {"Folder", "GET", "assets/doc/folder", nullptr, 403, nullptr, kNone, kNone, -1, 0},
    {"LinkedFolderPointingOutOfTheScope", "GET", "assets/doc/link-out/secret.png", nullptr, 403, nullptr, kNone, kNone, -1, 0},
    {"LinkedFilePointingOutOfTheScope", "GET", "assets/doc/file-link-out.png", nullptr, 403, nullptr, kNone, kNone, -1, 0},
    {"LinkInsideTheScope", "GET", "assets/doc/inner-link.png", nullptr, 200, "image/png", kNone, "1000", 0, 1000},
    {"FileOutsideTheScope", "GET", "outside/secret.png", nullptr, 403, nullptr, kNone, kNone, -1, 0},
    {"MissingFileInTheScope", "GET", "assets/doc/gone.png", nullptr, 404, nullptr, kNone, kNone, -1, 0},
    {"UpperCaseSvgWithoutSignatureIsNoPage", "GET", "assets/doc/picture.SVG", nullptr, 200, "application/octet-stream", kNone, "24", 0, 24},
    {"UnknownExtensionIsNoPage", "GET", "assets/doc/data.xyz", nullptr, 200, "application/octet-stream", kNone, "11", 0, 11},
    {"HtmlIsServedUnderTheScriptlessPolicy", "GET", "assets/doc/page.html", nullptr, 200, "text/html", kNone, "25", 0, 25},
    {"NonAsciiFileName", "GET", "assets/doc/Grüße.png", nullptr, 200, "image/png", kNone, "300", 0, 300},
    {"HostAndQueryAreIgnored", "GET", "asset://elsewhere/%2F{rel}%2Fassets%2Fdoc%2Fa.png?v=1000-17", nullptr, 200, "image/png", kNone, "1000", 0, 1000},
};

// A plain target is encoded as one segment, its slashes included. Whole URLs are for spellings
// that asset_url would not produce. With the root /tmp/t, {rel} becomes tmp/t, so "%2F{rel}"
// decodes to an absolute path, whereas "localhost{root}" spends the root's own slash on separating
// the host and leaves a relative one.
std::string url_of(const ReplyCase& c) {
  std::string target = c.target;
  if (!target.starts_with("asset:")) return asset_url(tree().path(target));
  const auto root = tree().dir().root().string();
  for (auto [key, value] : {std::pair<std::string, std::string>{"{root}", root}, {"{rel}", root.substr(1)}}) {
    // Replaces one occurrence of each key, which is enough because a row holds a single
    // placeholder.
    if (auto at = target.find(key); at != std::string::npos) target.replace(at, key.size(), value);
  }
  return target;
}

class MediaReplies : public ::testing::TestWithParam<ReplyCase> {};

// Checks the headers common to all replies first, then those that depend on the status, and the
// body last.
TEST_P(MediaReplies, AnswerAsTheTableSays) {
  const auto& c = GetParam();
  auto reply = serve(c.method, url_of(c), c.range);

  EXPECT_EQ(reply.status, c.status);
  EXPECT_EQ(header(reply, "access-control-allow-origin"), kOrigin);
  EXPECT_EQ(header(reply, "x-content-type-options"), "nosniff");
  EXPECT_EQ(header(reply, "content-security-policy"), kMediaContentSecurityPolicy);
  const bool success = c.status == 200 || c.status == 206;
  // Refusals must not be stored, as a file missing now may exist at the next request. Successful
  // replies carry no such header.
  EXPECT_EQ(header(reply, "cache-control"), success ? kNone : "no-store");
  if (success) {
    EXPECT_EQ(header(reply, "accept-ranges"), "bytes");
    EXPECT_EQ(header(reply, "access-control-expose-headers"), "content-range, accept-ranges, content-length");
  }
  // A cross-origin reader learns the file's size from a refused range only when it may read the header.
  if (c.status == 416) {
    EXPECT_EQ(header(reply, "access-control-expose-headers"), "content-range");
  }
  // Turning the marker into a std::string makes this a comparison of text; two char pointers would
  // be compared by address.
  if (c.content_type && c.content_type == std::string(kMultipart)) {
    EXPECT_TRUE(header(reply, "content-type").starts_with("multipart/byteranges; boundary=tessmarch-"));
  } else if (c.content_type) {
    EXPECT_EQ(header(reply, "content-type"), c.content_type);
  }
  EXPECT_EQ(header(reply, "content-range"), c.content_range);
  EXPECT_EQ(header(reply, "content-length"), c.content_length);
  EXPECT_EQ(header(reply, "allow"), c.status == 405 ? "GET, HEAD" : kNone);
  // Rows marked -2 skip both branches. Their bodies contain a boundary that cannot be known
  // beforehand, and the MultipartReply tests compare such bodies instead.
  if (c.body_first == -1) {
    EXPECT_TRUE(reply.body.empty());
  } else if (c.body_first >= 0) {
    // Rows given as whole URLs all name a.png.
    const std::string file = std::string(c.target).starts_with("asset:") ? "assets/doc/a.png" : c.target;
    auto expected = slice_of(tree().path(file), static_cast<std::uint64_t>(c.body_first),
                             static_cast<std::uint64_t>(c.body_length));
    // Stops here on a wrong size, since comparing the contents would add nothing to the report.
    ASSERT_EQ(reply.body.size(), static_cast<std::size_t>(c.body_length));
    // The body holds unsigned bytes and the slice holds char, which may be signed: the first
    // signature byte 0x89 would then compare as -119 against 137 without the cast. Checking a
    // single truth value also keeps a failure from printing megabytes of data.
    EXPECT_TRUE(std::equal(reply.body.begin(), reply.body.end(), expected.begin(), expected.end(),
                           [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }))
        << "the body is not the file's bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MediaReplies, ::testing::ValuesIn(kReplyCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The multipart body a reply of `parts` (Content-Range, bytes) is expected to have.
std::string multipart_body(const shell::UriResponse& reply, std::initializer_list<std::pair<std::string, std::string>> parts) {
  const auto type = header(reply, "content-type");
  // The boundary is taken from the reply itself, just behind the nine characters of "boundary=".
  // The comparison therefore also shows that the header and the body use the same one.
  const auto boundary = type.substr(type.find("boundary=") + 9);
  std::string body;
  for (const auto& [range, bytes] : parts)
    body += "--" + boundary + "\r\nContent-Type: image/png\r\nContent-Range: " + range + "\r\n\r\n" + bytes + "\r\n";
  // The last delimiter carries two more dashes, which mark the end of the parts.
  return body + "--" + boundary + "--\r\n";
}

// The later part of the file is asked for first, so a reply sorted by offset would not match. Each
// part must carry its own type and range, and the reply as a whole has no content length.
TEST(MultipartReply, HoldsEachRangeWithItsOwnHeadLinesInHeaderOrder) {
  auto reply = serve("GET", asset_url(tree().path("assets/doc/a.png")), "bytes=200-299, 0-99");
  ASSERT_EQ(reply.status, 206);
  const auto file = pattern_bytes(1000);
  const auto expected = multipart_body(reply, {{"bytes 200-299/1000", file.substr(200, 100)}, {"bytes 0-99/1000", file.substr(0, 100)}});
  EXPECT_TRUE(text_of(reply.body) == expected);
  EXPECT_EQ(header(reply, "content-length"), kNone);
}

// The type comes from the start of the file, and here the second range is the one that holds it.
// The part for 900-909 must still come first and must already name image/png.
TEST(MultipartReply, ARangeOverTheStartAfterAnotherKeepsTheHeaderOrder) {
  auto reply = serve("GET", asset_url(tree().path("assets/doc/signed.data")), "bytes=900-909,0-");
  ASSERT_EQ(reply.status, 206);
  const auto file = pattern_bytes(1000);
  const auto expected = multipart_body(reply, {{"bytes 900-909/1000", file.substr(900, 10)}, {"bytes 0-999/1000", file}});
  EXPECT_TRUE(text_of(reply.body) == expected);
}

// Each file read the reply costs: a range holding the whole start is not read again
// to name the type.
struct ReadCountCase {
  const char* name;
  const char* method;
  const char* range;
  std::size_t reads;
};

// The file is 1000 bytes long and has no telling extension. The range 0- holds the whole start, so
// one read serves for both type and body, while 0-99 is too short for that and costs a second
// read. For 900-909,100-199 the start is read once and each range once, which makes 3. A range
// past the end is refused from the size alone, without a read.
constexpr ReadCountCase kReadCountCases[] = {
    {"WholeFile", "GET", nullptr, 1},
    {"Head", "HEAD", nullptr, 1},
    {"RangeOverTheStart", "GET", "bytes=0-", 1},
    {"RangeOverPartOfTheStart", "GET", "bytes=0-99", 2},
    {"RangeAfterTheStart", "GET", "bytes=100-199", 2},
    {"RangesOneOverTheStart", "GET", "bytes=900-909,0-", 2},
    {"RangesNoneOverTheStart", "GET", "bytes=900-909,100-199", 3},
    {"UnsatisfiableRange", "GET", "bytes=5000-", 0},
};

class MediaFileReads : public ::testing::TestWithParam<ReadCountCase> {};

TEST_P(MediaFileReads, AreCounted) {
  const auto& c = GetParam();
  // No fault is set here; the object serves to record the calls that the loader makes.
  files::FaultInjectingFileSystem fs;
  shell::UriRequest request;
  request.method = c.method;
  request.uri = asset_url(tree().path("assets/doc/signed.data"));
  if (c.range) request.headers["range"] = c.range;

  auto reply = load_media_response(request, kOrigin, tree().scope(), fs);

  // A request that broke off halfway would give a meaningless count, so a server error ends the
  // test first.
  ASSERT_LT(reply.status, 500);
  auto calls = fs.calls();
  // Both kinds of read are counted, so the numbers hold whichever of the two the loader uses.
  auto reads = std::count_if(calls.begin(), calls.end(), [](const auto& call) {
    return call.op == files::FileOp::kRead || call.op == files::FileOp::kReadAt;
  });
  EXPECT_EQ(static_cast<std::size_t>(reads), c.reads);
}

INSTANTIATE_TEST_SUITE_P(Cases, MediaFileReads, ::testing::ValuesIn(kReadCountCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The link lies above the granted folder and is part of both the grant and the request. It must
// not be mistaken for a link that leads out of the grant.
TEST(MediaScope, AFolderGrantedThroughALinkServesThroughTheSameLink) {
  testing_support::TempDir dir;
  dir.write("real/assets/a.png", pattern_bytes(64));
  fsys::create_directory_symlink(dir.path("real"), dir.path("via-link"));
  shell::AccessScope scope;
  ASSERT_TRUE(scope.allow_tree(dir.path("via-link/assets")));
  shell::UriRequest request;
  request.uri = asset_url(dir.path("via-link/assets/a.png").string());
  EXPECT_EQ(load_media_response(request, kOrigin, scope).status, 200);
}

// An exact grant covers one name and does not open the folder around it.
TEST(MediaScope, AFileGrantedByNameIsServedAndItsNeighbourIsNot) {
  testing_support::TempDir dir;
  dir.write("docs/Novel.md", "# Novel");
  dir.write("docs/Other.md", "# Other");
  shell::AccessScope scope;
  ASSERT_TRUE(scope.allow_exact(dir.path("docs/Novel.md")));
  shell::UriRequest request;
  request.uri = asset_url(dir.path("docs/Novel.md").string());
  EXPECT_EQ(load_media_response(request, kOrigin, scope).status, 200);
  request.uri = asset_url(dir.path("docs/Other.md").string());
  EXPECT_EQ(load_media_response(request, kOrigin, scope).status, 403);
}

// The file is granted twice, by its folder and by its own name, before it is swapped for a link.
// Neither grant may carry over to the link's target, which lies outside both.
TEST(MediaScope, AGrantedFileReplacedByALinkOutOfItsFolderIsRefused) {
  testing_support::TempDir dir;
  dir.write("outside/secret.txt", "secret");
  dir.write("assets/a.png", pattern_bytes(64));
  shell::AccessScope scope;
  ASSERT_TRUE(scope.allow_tree(dir.path("assets")));
  ASSERT_TRUE(scope.allow_exact(dir.path("assets/a.png")));
  fsys::remove(dir.path("assets/a.png"));
  fsys::create_symlink(dir.path("outside/secret.txt"), dir.path("assets/a.png"));
  shell::UriRequest request;
  request.uri = asset_url(dir.path("assets/a.png").string());
  EXPECT_EQ(load_media_response(request, kOrigin, scope).status, 403);
}

// The target assets/shared/a.png is outside the inner grant assets/doc but inside the outer grant
// assets. A link may thus end in another granted folder than the one that it starts from.
TEST(MediaScope, ALinkLeavingAnInnerGrantForAnOuterOneIsServed) {
  testing_support::TempDir dir;
  dir.write("assets/shared/a.png", pattern_bytes(64));
  dir.write("assets/doc/b.png", pattern_bytes(64));
  fsys::create_symlink(dir.path("assets/shared/a.png"), dir.path("assets/doc/a.png"));
  shell::AccessScope scope;
  ASSERT_TRUE(scope.allow_tree(dir.path("assets")));
  ASSERT_TRUE(scope.allow_tree(dir.path("assets/doc")));
  shell::UriRequest request;
  request.uri = asset_url(dir.path("assets/doc/a.png").string());
  EXPECT_EQ(load_media_response(request, kOrigin, scope).status, 200);
}

// The link sits four levels below the granted folder, so looking at the last component or the
// first folder alone would miss it. The regular file beside it is still served, which shows that
// the refusal comes from the link and not from the depth.
TEST(MediaScope, ALinkDeepBelowTheGrantedFolderPointingOutIsRefused) {
  testing_support::TempDir dir;
  dir.write("outside/secret.png", pattern_bytes(64));
  dir.write("assets/doc/boards/board-a/b.png", pattern_bytes(64));
  fsys::create_directory_symlink(dir.path("outside"), dir.path("assets/doc/boards/board-a/out"));
  shell::AccessScope scope;
  ASSERT_TRUE(scope.allow_tree(dir.path("assets")));
  shell::UriRequest request;
  request.uri = asset_url(dir.path("assets/doc/boards/board-a/out/secret.png").string());
  EXPECT_EQ(load_media_response(request, kOrigin, scope).status, 403);
  request.uri = asset_url(dir.path("assets/doc/boards/board-a/b.png").string());
  EXPECT_EQ(load_media_response(request, kOrigin, scope).status, 200);
}

// Names one file operation that fails and the status that must follow from it.
struct FailureCase {
  const char* name;
  const char* file;
  const char* range;  // nullptr: no header
  files::FileOp op;
  int error;
  // Which call of that operation fails, counted from 1.
  int nth;
  int status;
};

// The error decides the status: EACCES gives 403, ENOENT gives 404, and the other errors used here
// give 500. With bytes=100-199 the first read fetches the start for the type and the second
// fetches the range, so nth 1 and nth 2 hit different steps. With bytes=0-,100-199 the first range
// already holds the start, so the second read is the second range.
constexpr FailureCase kFailureCases[] = {
    {"StatPermissionDenied", "assets/doc/a.png", nullptr, files::FileOp::kStat, EACCES, 1, 403},
    {"OpenNotFound", "assets/doc/a.png", nullptr, files::FileOp::kOpen, ENOENT, 1, 404},
    {"SizeOfTheOpenFileFails", "assets/doc/a.png", "bytes=0-", files::FileOp::kStatFd, EIO, 1, 500},
    {"ReadFails", "assets/doc/a.png", nullptr, files::FileOp::kReadAt, EIO, 1, 500},
    {"RangeOverTheStartFails", "assets/doc/a.png", "bytes=0-", files::FileOp::kReadAt, EIO, 1, 500},
    {"ReadOfTheStartBeforeARangeFails", "assets/doc/a.png", "bytes=100-199", files::FileOp::kReadAt, EIO, 1, 500},
    {"RangeAfterTheStartFails", "assets/doc/a.png", "bytes=100-199", files::FileOp::kReadAt, EIO, 2, 500},
    {"SecondOfTwoRangesFails", "assets/doc/a.png", "bytes=0-,100-199", files::FileOp::kReadAt, EIO, 2, 500},
    // Only a path with a link below its granted folder is resolved.
    {"ResolvingALinkFails", "assets/doc/inner-link.png", nullptr, files::FileOp::kCanonical, ELOOP, 1, 500},
};

class MediaFileSystemFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(MediaFileSystemFailures, AreAnsweredByKindAndLogged) {
  const auto& c = GetParam();
  // Created before the request, so that it is in place when the warning is written.
  testing::LogCapture log(kLogTarget);
  files::FaultInjectingFileSystem fs;
  fs.fail(c.op, c.error, c.nth);
  const auto path = tree().path(c.file);
  shell::UriRequest request;
  request.uri = asset_url(path);
  if (c.range) request.headers["range"] = c.range;

  auto reply = load_media_response(request, kOrigin, tree().scope(), fs);

  EXPECT_EQ(reply.status, c.status);
  // A failure in the second of two ranges must leave nothing behind of the first, which had
  // already been read.
  EXPECT_TRUE(reply.body.empty());
  EXPECT_EQ(header(reply, "cache-control"), "no-store");
  // Comparing the whole list demands exactly one line, with the path as requested and the text of
  // the injected error.
  EXPECT_EQ(log.lines(), std::vector<std::string>{"warning Could not load media " + path + ": " +
                                                  files::io_error(c.error).message});
}

INSTANTIATE_TEST_SUITE_P(Cases, MediaFileSystemFailures, ::testing::ValuesIn(kFailureCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The file is deleted when the loader opens it, at a point where the scope has already let the
// path through. The reply must follow from the failed open, not from the earlier finding that the
// file was there.
TEST(MediaFileSystemFailures, AFileDeletedAfterTheScopeCheckIsNotFound) {
  testing::LogCapture log(kLogTarget);
  testing_support::TempDir dir;
  const auto path = dir.write("assets/a.png", pattern_bytes(64));
  shell::AccessScope scope;
  ASSERT_TRUE(scope.allow_tree(dir.path("assets")));
  files::FaultInjectingFileSystem fs;
  fs.on_call([&](const files::FaultInjectingFileSystem::Call& call) {
    if (call.op == files::FileOp::kOpen) fsys::remove(path);
  });
  shell::UriRequest request;
  request.uri = asset_url(path.string());

  EXPECT_EQ(load_media_response(request, kOrigin, scope, fs).status, 404);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"warning Could not load media " + path.string() + ": " +
                                                  files::io_error(ENOENT).message});
}

// A file cut short after its size was read: whether the range or the start before it
// is read first, the reply is an error, never a range short of what it announces.
struct ShrinkCase {
  const char* name;
  const char* range;
  // The file's new length, chosen so that a requested range no longer fits. At 950 bytes the range
  // 900-909 can still be read in full, but 0- was worked out as 0-999 and cannot.
  std::uint64_t cut_to;
};

constexpr ShrinkCase kShrinkCases[] = {
    {"RangeOverTheStart", "bytes=0-", 500},
    {"RangeAfterTheStart", "bytes=100-199", 150},
    {"RangesOneOverTheStart", "bytes=900-909,0-", 950},
};

class MediaFileShrinking : public ::testing::TestWithParam<ShrinkCase> {};

// The file has 1000 bytes when its size is taken and fewer when its content is read. The ranges
// were worked out from the old size, so a short read has to end in a 500 with an empty body.
TEST_P(MediaFileShrinking, WhileReadIsAnError) {
  const auto& c = GetParam();
  testing::LogCapture log(kLogTarget);
  testing_support::TempDir dir;
  const auto path = dir.write("assets/a.png", pattern_bytes(1000));
  shell::AccessScope scope;
  ASSERT_TRUE(scope.allow_tree(dir.path("assets")));
  files::FaultInjectingFileSystem fs;
  fs.on_call([&](const files::FaultInjectingFileSystem::Call& call) {
    // Cuts the file at the first positioned read, when its size is already known to the loader.
    // The comparison with 1000 makes later reads leave the file alone.
    if (call.op == files::FileOp::kReadAt && fsys::file_size(path) == 1000) fsys::resize_file(path, c.cut_to);
  });
  shell::UriRequest request;
  request.uri = asset_url(path.string());
  request.headers["range"] = c.range;

  auto reply = load_media_response(request, kOrigin, scope, fs);

  EXPECT_EQ(reply.status, 500);
  EXPECT_TRUE(reply.body.empty());
  EXPECT_EQ(log.lines(), std::vector<std::string>{"warning Could not load media " + path.string() +
                                                  ": the file became shorter while it was read"});
}

INSTANTIATE_TEST_SUITE_P(Cases, MediaFileShrinking, ::testing::ValuesIn(kShrinkCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tessmarch::asset_protocol

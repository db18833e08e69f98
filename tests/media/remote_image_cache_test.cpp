// The web-image cache against a loopback server on a port of its own.
#include "remote_images/remote_image_cache.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "platform/runtime/runtime.hpp"
#include "remote_images/manifest.hpp"
#include "support/fake_provider.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::remote_images {
namespace {

namespace fsys = std::filesystem;
using testing_support::Ending;
using testing_support::FakeProvider;
using testing_support::Framing;
using testing_support::Persona;
using testing_support::TempDir;

// A reply that announces its size in Content-Length; a test that wants another framing or a delay
// changes the returned persona before serving it.
Persona image(std::string type, std::string body, std::string status = "200 OK") {
  Persona p;
  p.status_line = std::move(status);
  p.headers = {{"Content-Type", std::move(type)}};
  p.framing = Framing::kContentLength;
  p.pieces = {std::move(body)};
  return p;
}

// Gives each test a document folder, a runtime and a server of its own, so cached copies and
// counted requests never carry over from one test to another.
class RemoteCache : public ::testing::Test {
 protected:
  RemoteCache() { dir_.write("Novel.md", "# A\n"); }
  // Runs the real call on Novel.md. The default board "Act 1" and the default folder "board-act-1"
  // below belong together, so a change to one needs the other.
  Result<CachedRemoteImage> cache(const std::string& url, const std::string& board = "Act 1",
                                  CacheLimits limits = {}) {
    return cache_remote_markdown_image(*runtime_.streams().value(), document_io::DocumentHandle::from_path(
                                           dir_.path("Novel.md").string()),
                                       board, url, limits);
  }
  std::string url(const std::string& path) { return server_.base_url() + path; }
  fsys::path cache_folder(const std::string& board = "board-act-1") {
    return dir_.path("assets/doc-novel/boards/" + board + "/remote-images");
  }
  // Destroyed in reverse order: the server and the runtime are gone before the folder they work
  // with.
  TempDir dir_;
  runtime::Runtime runtime_;
  FakeProvider server_;
};

// One reply and its outcome. An empty `error` means that the image is cached, and then `extension`
// counts; otherwise the message has to match to the letter.
struct Row {
  const char* name;
  const char* path;
  const char* status;
  const char* type;
  const char* error;  // empty: cached with `extension`
  const char* extension;
};

// The content type decides first, whatever its case or parameters, and an image type without a
// known extension is stored as "img". Only the generic octet-stream falls back on the URL, where
// "/pic.PNG?x=1" gives "png" once the query is cut off. HTML is refused even under a .png name,
// and 304 counts as a failure because it brings no image.
const Row kRows[] = {
    {"Png", "/p.png", "200 OK", "image/png", "", "png"},
    {"TypeWithParameters", "/p", "200 OK", "IMAGE/PNG; q=1", "", "png"},
    {"UnknownImageType", "/photo", "200 OK", "image/heic", "", "img"},
    {"OctetStreamWithExtension", "/pic.PNG?x=1", "200 OK", "application/octet-stream", "", "png"},
    {"OctetStreamWithout", "/pic", "200 OK", "application/octet-stream", "Remote URL did not return an image", ""},
    {"HtmlEvenWithPngName", "/p.png", "200 OK", "text/html", "Remote URL did not return an image", ""},
    {"NotFound", "/p.png", "404 Not Found", "image/png", "Remote image request failed with status 404 Not Found", ""},
    {"NotModified", "/p.png", "304 Not Modified", "image/png", "Remote image request failed with status 304 Not Modified", ""},
};

class Rows : public RemoteCache, public testing::WithParamInterface<Row> {};

TEST_P(Rows, AnswerTheCopyOrTheExactText) {
  const auto& row = GetParam();
  server_.serve(image(row.type, "bytes", row.status));
  auto cached = cache(url(row.path));
  if (std::string(row.error).empty()) {
    ASSERT_TRUE(cached) << cached.error().message;
    EXPECT_EQ(cached->absolute_path.extension(), std::string(".") + row.extension);
    EXPECT_FALSE(cached->from_cache);
    // Read back from the disk, since the returned path alone would not show that the body was
    // stored.
    std::ifstream in(cached->absolute_path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "bytes");
  } else {
    ASSERT_FALSE(cached);
    EXPECT_EQ(cached.error().message, row.error);
  }
}

// Names the instances after the rows, so the row names have to be unique and free of blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(RemoteCache, Rows, testing::ValuesIn(kRows),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RemoteCache, ASecondCallSendsNoRequestUntilTheCopyIsGone) {
  server_.serve(image("image/png", "png-bytes"));
  // The blanks around the address are trimmed before it is used: the entry holds the bare URL, and
  // the second call without them finds the same copy.
  auto first = cache("  " + url("/a.png") + " ");
  ASSERT_TRUE(first) << first.error().message;
  EXPECT_EQ(first->entry.source_url, url("/a.png"));
  // A search limited to position 0 works as a test for the prefix; the rest of the file name is
  // left open.
  EXPECT_EQ(first->entry.asset_path.rfind("doc-novel/boards/board-act-1/remote-images/remote-", 0), 0u);
  auto second = cache(url("/a.png"));
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->from_cache);
  EXPECT_EQ(server_.requests().size(), 1u);
  // Looks for the exact pair of header name and value among the recorded headers of the first
  // request.
  EXPECT_EQ(server_.requests()[0].headers.end() !=
                std::find(server_.requests()[0].headers.begin(), server_.requests()[0].headers.end(),
                          std::pair<std::string, std::string>{"User-Agent", kUserAgent}),
            true);
  // The manifest entry stays while its file goes, so the entry alone must not count as a hit; the
  // third call has to download again.
  fsys::remove(first->absolute_path);
  auto third = cache(url("/a.png"));
  ASSERT_TRUE(third);
  EXPECT_FALSE(third->from_cache);
  EXPECT_EQ(server_.requests().size(), 2u);
}

TEST_F(RemoteCache, ExactlyTheLimitIsAcceptedAndOneMoreRefused) {
  // The limit itself is still allowed, so the check has to be "greater than" and not "at least".
  server_.serve(image("image/png", std::string(kMaxImageBytes, 'x')));
  auto exact = cache(url("/exact.png"));
  ASSERT_TRUE(exact) << exact.error().message;
  EXPECT_EQ(fsys::file_size(exact->absolute_path), kMaxImageBytes);

  // One byte more, and announced: Content-Length gives the size away before the body is read.
  server_.serve(image("image/png", std::string(kMaxImageBytes + 1, 'x')));
  auto announced = cache(url("/announced.png"));
  ASSERT_FALSE(announced);
  EXPECT_EQ(announced.error().message, "Remote image is too large to cache");

  Persona streamed = image("image/png", std::string(kMaxImageBytes + 1, 'x'));
  // Chunked framing announces no total, so the limit has to be noticed while the body arrives.
  streamed.framing = Framing::kChunked;
  server_.serve(streamed);
  auto chunked = cache(url("/streamed.png"));
  ASSERT_FALSE(chunked);
  EXPECT_EQ(chunked.error().message, "Remote image is too large to cache");
  // The refused download must leave no file under the name it would have had, or a cut-off image
  // could pass for a cached one.
  EXPECT_FALSE(fsys::exists(cache_folder() / (cached_file_stem(url("/streamed.png")) + ".png")));
}

TEST_F(RemoteCache, FollowsRedirectsButNotToAnotherSchemeNorTooMany) {
  server_.route([this](const testing_support::RecordedRequest& r) {
    Persona p;
    p.framing = Framing::kContentLength;
    if (r.target.starts_with("/hop/")) {
      // What follows "/hop/" is the number of further hops: "/hop/4" leads through 3, 2, 1 and 0
      // to "/final.png", which makes five redirects, and "/hop/5" makes six.
      const int left = std::stoi(r.target.substr(5));
      p.status_line = "302 Found";
      p.headers = {{"Location", left == 0 ? "/final.png" : "/hop/" + std::to_string(left - 1)}};
    } else if (r.target == "/ftp") {
      p.status_line = "301 Moved Permanently";
      // The scheme has to be checked on each redirect and not just on the first address, or a web
      // server could send the download to another protocol.
      p.headers = {{"Location", "ftp://127.0.0.1/x.png"}};
    } else {
      p = image("image/png", "final");
    }
    return p;
  });
  auto followed = cache(url("/hop/4"));  // five redirects
  ASSERT_TRUE(followed) << followed.error().message;
  auto too_many = cache(url("/hop/5"));
  ASSERT_FALSE(too_many);
  EXPECT_EQ(too_many.error().message, "Failed to download remote image: too many redirects");
  auto ftp = cache(url("/ftp"));
  ASSERT_FALSE(ftp);
  EXPECT_EQ(ftp.error().message, "Failed to download remote image: a redirect led to an address that is not http or https");
}

TEST_F(RemoteCache, ASlowServerRunsIntoTheTimeLimit) {
  Persona slow = image("image/png", "late");
  // Ten times the limit set below, so even a slow test machine runs into the limit long before the
  // reply begins.
  slow.before_head = std::chrono::milliseconds(3000);
  server_.serve(slow);
  CacheLimits limits;
  limits.total_timeout = std::chrono::milliseconds(300);
  auto cached = cache(url("/slow.png"), "Act 1", limits);
  ASSERT_FALSE(cached);
  EXPECT_TRUE(cached.error().message.starts_with("Failed to download remote image: ")) << cached.error().message;
}

TEST_F(RemoteCache, EightConcurrentUrlsOnOneBoardLeaveEightEntries) {
  // One reply serves all eight addresses; they differ in their URL and therefore in their manifest
  // key.
  server_.serve(image("image/png", "x"));
  std::vector<std::future<bool>> calls;
  for (int i = 0; i < 8; ++i)
    calls.push_back(std::async(std::launch::async, [this, i] { return cache(url("/c" + std::to_string(i) + ".png")).has_value(); }));
  // Waits for all the calls before the manifest is read. The calls share one manifest file, and if
  // two of them read it, added their entry and wrote it back at the same time, one entry would be
  // lost.
  for (auto& call : calls) EXPECT_TRUE(call.get());
  auto manifest = read_remote_image_manifest(cache_folder() / kManifestFileName);
  EXPECT_EQ(manifest.size(), 8u);
}

TEST_F(RemoteCache, AManifestEntryLeadingOutsideIsNotReusedAndAnEmptyBoardNameIsUntitled) {
  server_.serve(image("image/png", "fresh"));
  // The folder has to exist first, as an ofstream creates the file but not its parents.
  fsys::create_directories(cache_folder("board-untitled-board"));
  // Seen from the assets folder this is "../secret.png", the path in the manifest below. The file
  // really exists, so a missing file can't be the reason why the entry is passed over.
  dir_.write("secret.png", "secret");
  std::ofstream(cache_folder("board-untitled-board") / kManifestFileName)
      << R"({")" << url("/p.png") << R"(": {"sourceUrl": "x", "assetPath": "../secret.png", "filename": "secret.png",
            "contentType": "image/png", "fetchedAtMs": 1}})";
  // An empty board name maps to "board-untitled-board", the folder that already holds the planted
  // manifest, so the entry for this URL is found and has to be rejected.
  auto cached = cache(url("/p.png"), "");
  ASSERT_TRUE(cached) << cached.error().message;
  EXPECT_FALSE(cached->from_cache);
  EXPECT_EQ(cached->absolute_path.parent_path(), cache_folder("board-untitled-board"));
}

TEST_F(RemoteCache, ABoardFolderLinkedOutsideGetsNoCopies) {
  dir_.write("outside/keep.txt", "k");
  fsys::create_directories(dir_.path("assets/doc-novel/boards"));
  // The path looks as if it lay inside the assets, and only following the link shows that it
  // leaves them; comparing the text of the path would not notice.
  fsys::create_directory_symlink(dir_.path("outside"), dir_.path("assets/doc-novel/boards/board-act-1"));
  server_.serve(image("image/png", "x"));
  auto cached = cache(url("/p.png"));
  ASSERT_FALSE(cached);
  EXPECT_EQ(cached.error().message, "Asset path escapes the assets directory");
  EXPECT_FALSE(fsys::exists(dir_.path("outside/remote-images")));
  // The folder is checked before the download, so a refused board costs no request.
  EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
}  // namespace tessmarch::remote_images

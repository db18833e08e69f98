// The admission limit, the media read gate and its deadline, with a file system
// that stops until the test lets it go on.
#include "asset_protocol/protocol.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "asset_protocol/load_media.hpp"
#include "asset_protocol/media_response.hpp"
#include "document_io/gates.hpp"
#include "document_io/scopes.hpp"
#include "fixtures.hpp"
#include "platform/files/fault_injecting_file_system.hpp"
#include "support/temp_dir.hpp"
#include "support/test_app.hpp"

namespace tessmarch::asset_protocol {
namespace {

using namespace std::chrono_literals;
using testing::asset_url;
using testing::header;
using testing::text_of;

// Drives the asset protocol with a file system that blocks inside its calls, so a test decides
// when a read may finish. A request takes one of 64 admission permits, then its read takes one of
// four gate permits; the tests watch both counters and the replies. Running out of admission
// answers 503, while a passed deadline or a throwing read answers 504, both with the headers and
// body checked here. The last test goes through the shell instead, to cover registration and
// scope.
void expect_unavailable(const shell::UriResponse& reply, int status) {
  EXPECT_EQ(reply.status, status);
  EXPECT_EQ(header(reply, "retry-after"), "1");
  EXPECT_EQ(header(reply, "cache-control"), "no-store");
  EXPECT_EQ(header(reply, "access-control-allow-origin"), "tessmarch://localhost");
  EXPECT_EQ(text_of(reply.body), kNotAvailableText);
}

std::size_t lines_with(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
}

class MediaGate : public ::testing::Test {
 protected:
  // Grants the assets folder, so requests in these tests get past the scope check and their
  // outcome depends on the file system alone.
  MediaGate() {
    path_ = dir_.write("assets/a.png", "\x89PNG\r\n\x1a\n-image-").string();
    (void)app_.handle().shell().access_scopes().asset_protocol().allow_tree(dir_.path("assets"));
    // Every request stops where it first asks the file system, until released.
    fs_.on_call([this](const files::FaultInjectingFileSystem::Call&) { hang_.wait(); });
  }
  // Hung reads are let go before the application joins its pools.
  ~MediaGate() override { hang_.release(); }

  std::shared_ptr<AssetProtocol> protocol(std::chrono::milliseconds deadline) {
    AssetProtocolSettings settings;
    settings.deadline = deadline;
    settings.files = &fs_;
    return std::make_shared<AssetProtocol>(settings);
  }
  void request(const std::shared_ptr<AssetProtocol>& protocol, testing::Replies& replies) {
    shell::UriRequest call;
    call.uri = asset_url(path_);
    handle_asset_protocol_request(protocol, app_.handle(), call, replies.responder());
  }

  testing_support::TempDir dir_;
  std::string path_;
  testing::Hang hang_;
  files::FaultInjectingFileSystem fs_;
  // Last, so it goes first and joins the reads that use the members above.
  testing_support::TestApp app_;
};

TEST_F(MediaGate, TheSixtyFifthRequestIsTurnedAwayAtOnce) {
  // A minute is far longer than the test should run, so the 64 held requests do not time out and
  // hand back their permits early.
  auto served = protocol(60s);
  testing::Replies replies;
  for (int i = 0; i < 64; ++i) request(served, replies);
  // Read without waiting: the permit must be taken before handle_asset_protocol_request returns.
  EXPECT_EQ(served->admission().available(), 0u);

  testing::Replies refused;
  request(served, refused);
  ASSERT_TRUE(refused.wait_for(1));
  expect_unavailable(refused.all().front(), 503);
  // The refusal came while the first 64 were still held, so it did not queue behind them.
  EXPECT_TRUE(replies.all().empty());

  hang_.release();
  ASSERT_TRUE(replies.wait_for(64));
  for (const auto& reply : replies.all()) EXPECT_EQ(reply.status, 200);
  ASSERT_TRUE(testing::eventually([&] { return served->admission().available() == 64; }));
  EXPECT_EQ(replies.all().size(), 64u);
  EXPECT_EQ(refused.all().size(), 1u);
}

TEST_F(MediaGate, AReadPastTheDeadlineAnswers504AndKeepsItsPermitUntilItEnds) {
  testing::LogCapture log(kLogTarget);
  auto served = protocol(200ms);
  testing::Replies replies;
  request(served, replies);

  ASSERT_TRUE(replies.wait_for(1));
  expect_unavailable(replies.all().front(), 504);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"warning Media request did not finish: " + asset_url(path_) + ": " +
                                                  document_io::kReadTimedOut});
  // The reply is out and admission is given back, but the hung read still owns its
  // gate permit.
  ASSERT_TRUE(testing::eventually([&] { return served->admission().available() == 64; }));
  EXPECT_EQ(served->reads().available(), 3u);

  hang_.release();
  ASSERT_TRUE(testing::eventually([&] { return served->reads().available() == 4; }));
  // The late result of the read must not answer the request a second time.
  EXPECT_EQ(replies.all().size(), 1u);
}

TEST_F(MediaGate, FourHungReadsBlockTheGateForLaterRequests) {
  testing::LogCapture log(kLogTarget);
  auto served = protocol(300ms);
  testing::Replies first_four;
  for (int i = 0; i < 4; ++i) request(served, first_four);
  // All four gate permits have to be gone before the fifth request is sent, or it could win one,
  // hang in the file system itself and log the other message.
  ASSERT_TRUE(testing::eventually([&] { return served->reads().available() == 0; }));
  testing::Replies later;
  request(served, later);

  ASSERT_TRUE(first_four.wait_for(4));
  ASSERT_TRUE(later.wait_for(1));
  for (const auto& reply : first_four.all()) expect_unavailable(reply, 504);
  expect_unavailable(later.all().front(), 504);
  const auto prefix = "warning Media request did not finish: " + asset_url(path_) + ": ";
  EXPECT_EQ(lines_with(log.lines(), prefix + document_io::kReadTimedOut), 4u);
  // The fifth request never got a permit, so its deadline ran out while it queued, and the log
  // says so with a text of its own.
  EXPECT_EQ(lines_with(log.lines(), prefix + document_io::kReadsStillWaiting), 1u);

  hang_.release();
  // A full gate means the hung reads have ended. The release also lasts, so the new request passes
  // the hang and gets its file.
  ASSERT_TRUE(testing::eventually([&] { return served->reads().available() == 4; }));
  testing::Replies after;
  request(served, after);
  ASSERT_TRUE(after.wait_for(1));
  EXPECT_EQ(after.all().front().status, 200);
}

TEST_F(MediaGate, AReadThatFailsToCompleteAnswers504) {
  testing::LogCapture log(kLogTarget);
  files::FaultInjectingFileSystem throwing;
  throwing.on_call([](const files::FaultInjectingFileSystem::Call&) { throw std::runtime_error("boom"); });
  AssetProtocolSettings settings;
  // The deadline stays at its default here; the 504 comes from the exception, whose text ends the
  // log line.
  settings.files = &throwing;
  auto served = std::make_shared<AssetProtocol>(settings);
  testing::Replies replies;
  request(served, replies);

  ASSERT_TRUE(replies.wait_for(1));
  expect_unavailable(replies.all().front(), 504);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"warning Media request did not finish: " + asset_url(path_) +
                                                  ": Project read failed: boom"});
  // A throwing read has to give its permit back too. The wait also keeps the local throwing alive
  // until that read is over, since app_ joins its pools only after this body has ended.
  ASSERT_TRUE(testing::eventually([&] { return served->reads().available() == 4; }));
}

TEST(AssetScheme, IsRegisteredAtStartUpAndServesOnlyGrantedFiles) {
  testing_support::TestApp app;
  ASSERT_TRUE(app.shell().has_uri_scheme("asset"));
  testing_support::TempDir dir;
  const auto granted = dir.write("docs/assets/doc-novel/cover.png", "\x89PNG\r\n\x1a\ncover").string();
  const auto neighbour = dir.write("docs/assets/doc-novel/other.png", "\x89PNG\r\n\x1a\nother").string();
  // Grants this single file, so its neighbour in the same folder must answer 403.
  document_io::allow_path_in_scopes(app.handle(), granted);

  testing::Replies replies;
  for (const auto& path : {granted, neighbour}) {
    // Counted before sending: the reply can arrive before deliver_uri_request returns.
    const auto expected = replies.all().size() + 1;
    shell::UriRequest request;
    // The query must be dropped before the path is checked and opened, or the granted file would
    // not match.
    request.uri = asset_url(path, "?v=13-1700000000000");
    app.shell().deliver_uri_request("asset", request, replies.responder());
    // Waiting for each reply in turn fixes the order, so all[0] belongs to granted and all[1] to
    // neighbour.
    ASSERT_TRUE(replies.wait_for(expected));
  }
  const auto all = replies.all();
  EXPECT_EQ(all[0].status, 200);
  EXPECT_EQ(text_of(all[0].body), "\x89PNG\r\n\x1a\ncover");
  EXPECT_EQ(header(all[0], "content-type"), "image/png");
  EXPECT_EQ(all[1].status, 403);
}

}  // namespace
}  // namespace tessmarch::asset_protocol

// Many generations at once, cancelled at random moments: each ends with exactly one
// final event, leaves nothing registered, and a cancelled one hangs up on the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

#include "ai/registry.hpp"
#include "generation_harness.hpp"
#include "support/personas.hpp"

namespace tessmarch::ai {
namespace {

using namespace ai::testing;
using namespace testing_support;

bool is_final(const std::string& e) {
  return e.find(R"("type":"done")") != std::string::npos || e.find(R"("type":"error")") != std::string::npos;
}

TEST(ConcurrentGenerations, EachEndsOnceAndCancelsHangUp) {
  constexpr int kGenerations = 32;
  (void)early_cancels().with([](EarlyCancels& e) { e.clear(); });
  runtime::Runtime rt;
  FakeProvider fake;
  std::vector<std::string> events{personas::openai_text("go")};
  for (int i = 0; i < 30; ++i) events.push_back(personas::openai_text("."));
  events.push_back("data: [DONE]\n\n");
  auto persona = personas::streaming(events);
  persona.between_pieces = std::chrono::milliseconds(5);
  // The server holds the last piece until every cancel is sent, so a cancelled exchange is
  // always one the client hangs up on, however slowly a loaded machine reads.
  persona.hold_before = events.size() - 1;
  fake.serve(persona);

  std::mt19937 rng(1234);
  enum class Plan { kFinish, kCancelEarly, kCancelAt };
  struct Job {
    std::string id;
    Plan plan;
    std::size_t cancel_at = 0;
    std::unique_ptr<RecordingChannel> channel = std::make_unique<RecordingChannel>();
    std::optional<Started> started;
    Result<void> outcome = ok();
  };
  std::vector<Job> jobs(kGenerations);
  for (int i = 0; i < kGenerations; ++i) {
    auto& j = jobs[i];
    j.id = "gen-" + std::to_string(i);
    j.plan = i % 4 == 0 ? Plan::kFinish : (i % 7 == 0 ? Plan::kCancelEarly : Plan::kCancelAt);
    j.cancel_at = std::uniform_int_distribution<std::size_t>(0, 20)(rng);
  }

  std::vector<std::thread> cancellers;
  for (auto& j : jobs) {
    if (j.plan == Plan::kCancelEarly) cancel_request(j.id);
    ChatRequest request{j.id, {{"user", "Hi"}}, {}, {}};
    j.started.emplace(start(rt, j.id, {"conn", ProviderKind::kOllama, fake.base_url()}, j.channel->channel(),
                            quiet_limits(), request));
    if (j.plan == Plan::kCancelAt) {
      cancellers.emplace_back([&j] {
        j.channel->wait_for_count(j.cancel_at, std::chrono::seconds(60));
        cancel_request(j.id);
      });
    }
  }
  for (auto& t : cancellers) t.join();
  // A request that reaches the server after the release would be held for good.
  ASSERT_TRUE(fake.wait_for(
      [&](const std::vector<RecordedRequest>& requests) {
        for (const auto& j : jobs) {
          if (j.plan != Plan::kFinish) continue;
          const auto tag = "\"model\":\"" + j.id + "\"";
          if (std::none_of(requests.begin(), requests.end(),
                           [&](const RecordedRequest& r) { return r.body.find(tag) != std::string::npos; }))
            return false;
        }
        return true;
      },
      std::chrono::seconds(60)));
  fake.release();
  for (auto& j : jobs) j.outcome = wait(*j.started, std::chrono::seconds(120));

  for (auto& j : jobs) {
    SCOPED_TRACE(j.id);
    auto seen = j.channel->events();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), is_final), 1);
    EXPECT_TRUE(is_final(seen.back()));
    if (j.plan == Plan::kFinish) {
      EXPECT_TRUE(j.outcome.has_value());
    }
    if (j.plan == Plan::kCancelEarly) {
      EXPECT_EQ(j.outcome.error(), Error("cancelled", "Generation was cancelled."));
      EXPECT_EQ(seen.size(), 1u);
    }
    if (!j.outcome) {
      EXPECT_EQ(ev_error(*j.outcome.error().code, j.outcome.error().message), seen.back());
    }
  }
  EXPECT_TRUE(active_requests().with([](ActiveRequests& a) { return a.empty(); }).value());

  // Every cancelled exchange that reached the server was dropped by the client.
  std::vector<std::string> cancelled_models;
  for (const auto& j : jobs)
    if (!j.outcome && j.outcome.error().code == "cancelled") cancelled_models.push_back(j.id);
  EXPECT_TRUE(fake.wait_for(
      [&](const std::vector<RecordedRequest>& requests) {
        for (const auto& r : requests) {
          for (const auto& id : cancelled_models)
            if (r.body.find("\"model\":\"" + id + "\"") != std::string::npos && !(r.finished && r.hung_up)) return false;
        }
        return true;
      },
      std::chrono::seconds(30)));
  for (const auto& r : fake.requests()) {
    for (const auto& j : jobs)
      if (j.plan == Plan::kCancelEarly) {
        EXPECT_EQ(r.body.find("\"model\":\"" + j.id + "\""), std::string::npos);
      }
  }
  // Cancels that came after their generation ended are the only ones left over.
  (void)early_cancels().with([](EarlyCancels& e) { e.clear(); });
}

}  // namespace
}  // namespace tessmarch::ai

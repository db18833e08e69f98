// However a stream is cut into pieces, it must mean the same: the same items, and
// the same deltas and final event, as when it arrives in one piece.
#include <gtest/gtest.h>

#include <random>

#include "ai/sse.hpp"
#include "generation_harness.hpp"
#include "support/personas.hpp"

namespace tessmarch::ai {
namespace {

using namespace ai::testing;
using namespace testing_support;

// Joining the events first lets a cut fall anywhere, not just between events.
std::string concat(const std::vector<std::string>& events) {
  std::string all;
  for (const auto& e : events) all += e;
  return all;
}

// Cuts at random places, single bytes included, so that cuts fall inside UTF-8
// sequences and between CR and LF.
std::vector<std::string> random_cuts(const std::string& all, std::mt19937& rng) {
  std::uniform_int_distribution<std::size_t> size(1, 24);
  std::vector<std::string> pieces;
  for (std::size_t i = 0; i < all.size();) {
    // The remaining length caps the last piece: a draw of 24 with 5 bytes left gives 5. As a draw
    // is at least 1, the loop always advances.
    auto n = std::min(size(rng), all.size() - i);
    pieces.push_back(all.substr(i, n));
    i += n;
  }
  return pieces;
}

std::vector<SseItem> items_of(ProviderKind kind, const std::vector<std::string>& pieces) {
  // The buffer is new for each cutting and shared by its pieces, so a line split over two pieces
  // can be put together.
  SseEventBuffer buffer;
  std::vector<SseItem> items;
  for (const auto& p : pieces) {
    auto lines = buffer.push_chunk(p);
    EXPECT_TRUE(lines.has_value());
    // EXPECT_TRUE does not stop the function, so the loop must end before the failed result is
    // dereferenced.
    if (!lines) break;
    for (const auto& line : *lines)
      for (auto& item : sse::decode_event(kind, line)) items.push_back(std::move(item));
  }
  return items;
}

struct Recorded {
  const char* name;
  ProviderKind kind;
  std::vector<std::string> events;
};

std::vector<Recorded> recorded() {
  return {{"openai", ProviderKind::kOllama, personas::openai_transcript()},
          {"openai-reasoning", ProviderKind::kLmStudio, personas::openai_reasoning_transcript()},
          {"anthropic", ProviderKind::kAnthropic, personas::anthropic_transcript()}};
}

TEST(ChunkingProperty, EveryCuttingGivesTheSameItems) {
  // The fixed seed makes a failing round repeatable with the same standard library.
  std::mt19937 rng(20240611);
  for (const auto& r : recorded()) {
    SCOPED_TRACE(r.name);
    const auto all = concat(r.events);
    const auto whole = items_of(r.kind, {all});
    // Guards against an empty proof: if decoding produced nothing, every cutting would trivially
    // agree.
    ASSERT_GT(whole.size(), 3u);
    for (int round = 0; round < 300; ++round) {
      // The generator runs on between rounds, so each round draws fresh cuts.
      auto pieces = random_cuts(all, rng);
      ASSERT_EQ(items_of(r.kind, pieces), whole) << "round " << round;
    }
  }
}

std::vector<std::string> without_progress(const std::vector<std::string>& events) {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (e.find(R"("type":"progress")") == std::string::npos) out.push_back(e);
  return out;
}

TEST(ChunkingProperty, EveryCuttingGivesTheSameStreamEvents) {
  // The key's id must match the "conn" in the connection used below.
  ScopedKeys keys{{{"conn", "sk-test"}}};
  runtime::Runtime rt;
  FakeProvider fake;
  std::mt19937 rng(7);
  for (const auto& r : recorded()) {
    SCOPED_TRACE(r.name);
    const auto all = concat(r.events);
    auto run_with = [&](std::vector<std::string> pieces) {
      fake.serve(personas::streaming(std::move(pieces)));
      RecordingChannel channel;
      auto run = start(rt, "prop", {"conn", r.kind, fake.base_url()}, channel.channel());
      // Waiting here ends one run before the next begins, as all of them share the id "prop" and
      // one provider.
      EXPECT_TRUE(wait(run).has_value());
      return channel.events();
    };
    const auto whole = run_with({all});
    ASSERT_GE(whole.size(), 3u);
    // Far fewer rounds than above, since each one is a whole generation against the provider.
    for (int round = 0; round < 12; ++round) {
      auto events = run_with(random_cuts(all, rng));
      // Progress reports follow the pieces by design; everything else may not.
      EXPECT_EQ(without_progress(events), without_progress(whole)) << "round " << round;
      // Checked apart from the comparison so that the waiting event is known to come first, ahead
      // of any progress report.
      EXPECT_EQ(events.front(), ev_waiting());
    }
  }
}

}  // namespace
}  // namespace tessmarch::ai

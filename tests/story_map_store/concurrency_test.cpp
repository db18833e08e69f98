/*
 * Races twelve preserving writes that expect the same starting text against a thread that keeps
 * reading the side file, to check that one write wins and no read returns a mix of texts. A shared
 * latch releases the threads together. The reader's counters are atomic, and the writers put their
 * answers in separate slots that are looked at only after joining.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "story_map_store/local_files.hpp"
#include "story_map_store/sidecar_path.hpp"
#include "story_map_store/sidecar_writer.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::story_map_store {
namespace {

// A map big enough that a torn read would show: each writer's text is made of its
// own letter throughout.
std::string map_text(char fill) {
  return std::string("{\"formatVersion\":2,\"pad\":\"") + std::string(256 * 1024, fill) + "\"}";
}

TEST(ConcurrentWrites, ExactlyOneOfManySameExpectedWritesWinsAndReadersSeeWholeTexts) {
  testing_support::TempDir dir;
  auto document = dir.write("Story.md", "");
  const auto sidecar = story_map_sidecar_path(document);
  const std::string original = map_text('o');
  dir.write("Story.md.tessmarch-map.json", original);

  constexpr int kWriters = 12;
  std::set<std::string> whole_texts{original};
  // The letters run from 'a' to 'l', so no writer's text equals the original, which is filled with
  // 'o'. The set is complete before the threads start and only read afterwards, so it needs no
  // lock.
  for (int i = 0; i < kWriters; ++i) whole_texts.insert(map_text(static_cast<char>('a' + i)));

  std::latch start(kWriters + 1);
  std::atomic<bool> writers_done{false};
  std::atomic<int> torn_reads{0};
  std::atomic<int> reads{0};
  std::thread reader([&] {
    start.arrive_and_wait();
    // Keeps reading until every writer has answered, and once more after that.
    bool last_round = false;
    while (!last_round) {
      // Loaded before the read, not after it: once this is true the writers have been joined, so
      // the read that follows starts on the final file.
      last_round = writers_done.load();
      auto read = LocalFiles().read(sidecar);
      ++reads;
      if (!read || !read->has_value() || !whole_texts.contains(**read)) ++torn_reads;
    }
  });

  // Sized up front so that no push can move the elements while the writers assign to their own
  // slots.
  std::vector<std::string> answers(kWriters);
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i) {
    writers.emplace_back([&, i] {
      start.arrive_and_wait();
      auto outcome = write_with(document, original, map_text(static_cast<char>('a' + i)), true, LocalFiles());
      answers[i] = outcome ? "" : outcome.error().message;
    });
  }
  for (auto& w : writers) w.join();
  writers_done = true;
  reader.join();

  int successes = 0;
  for (const auto& answer : answers) {
    if (answer.empty()) {
      ++successes;
    } else {
      EXPECT_EQ(answer, "Story Map changed on disk. Reload it before saving.");
    }
  }
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(torn_reads.load(), 0);
  EXPECT_GT(reads.load(), 0);
  auto final_text = LocalFiles().read(sidecar);
  ASSERT_TRUE(final_text && final_text->has_value());
  EXPECT_NE(**final_text, original);
  EXPECT_TRUE(whole_texts.contains(**final_text));
}

}  // namespace
}  // namespace tessmarch::story_map_store

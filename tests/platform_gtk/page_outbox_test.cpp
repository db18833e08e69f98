#include "platform/gtk/page_outbox.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessmarch::gtk {
namespace {

// Plays the page: takes each delivery as it is handed over and answers it at once.
std::vector<std::string> drain(PageOutbox& outbox, std::optional<PageOutbox::Delivery> next) {
  std::vector<std::string> handed;
  while (next) {
    handed.push_back(next->text);
    if (next->done) next->done(true);
    next = outbox.finished(next->ticket);
  }
  return handed;
}

TEST(PageOutbox, ALoneMessageGoesAtOnceAsItIs) {
  PageOutbox outbox;
  auto first = outbox.add_channel_message(R"({"id":1})");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text, R"({"id":1})");
  EXPECT_TRUE(drain(outbox, outbox.finished(first->ticket)).empty());
  // Idle again: the next one is not held back either.
  auto second = outbox.add_channel_message(R"({"id":2})");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->text, R"({"id":2})");
}

TEST(PageOutbox, MessagesWaitingForTheBusyPageGoInOneDeliveryInOrder) {
  PageOutbox outbox;
  auto first = outbox.add_channel_message("1");
  ASSERT_TRUE(first);
  for (const char* message : {"2", "3", R"({"type":"done"})"}) EXPECT_FALSE(outbox.add_channel_message(message));
  auto batch = outbox.finished(first->ticket);
  ASSERT_TRUE(batch);
  EXPECT_EQ(batch->text, R"([2,3,{"type":"done"}])");
  // Messages arriving while that batch is in flight form the next batch, after it.
  EXPECT_FALSE(outbox.add_channel_message("4"));
  EXPECT_FALSE(outbox.add_channel_message("5"));
  EXPECT_EQ(drain(outbox, outbox.finished(batch->ticket)), std::vector<std::string>{"[4,5]"});
}

TEST(PageOutbox, EventsKeepTheirPlaceAndGoAloneWithTheirAnswer) {
  PageOutbox outbox;
  std::vector<bool> answers;
  auto first = outbox.add_channel_message("1");
  outbox.add_channel_message("2");
  outbox.add_event("e", [&](bool taken) { answers.push_back(taken); });
  outbox.add_channel_message("3");
  outbox.add_channel_message("4");
  outbox.add_event("f");
  EXPECT_EQ(drain(outbox, first), (std::vector<std::string>{"1", "2", "e", "[3,4]", "f"}));
  EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST(PageOutbox, ANewPageDropsTheOldPagesChannelMessagesButNotItsEvents) {
  PageOutbox outbox;
  auto first = outbox.add_channel_message("1");
  outbox.add_channel_message("2");
  outbox.add_event("e");
  outbox.add_channel_message("3");
  // The old page never answers; the new one is not left waiting on it.
  auto next = outbox.page_changed();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->text, "e");
  // A late answer from the old page starts nothing out of turn.
  EXPECT_FALSE(outbox.finished(first->ticket));
  EXPECT_FALSE(outbox.add_channel_message("4"));
  EXPECT_EQ(drain(outbox, outbox.finished(next->ticket)), std::vector<std::string>{"4"});
}

}  // namespace
}  // namespace tessmarch::gtk

/*
 * Checks the text that passes between a page and the application. Incoming calls are parsed into a
 * command and its arguments, and the arguments are searched for channel ids. Outgoing events,
 * channel messages and rejections are built as text, and several checks compare that text byte for
 * byte because member order matters. The registry then decides, by window label, which page a
 * channel id belongs to.
 */
#include "platform/gtk/bridge_messages.hpp"

#include <gtest/gtest.h>

#include "platform/gtk/channel_registry.hpp"

namespace tessmarch::gtk {
namespace {

using nlohmann::json;

TEST(ParseIpcMessage, ReadsCommandAndArguments) {
  auto message = parse_ipc_message(R"({"cmd":"set_play_code_expanded","args":{"expanded":true}})");
  ASSERT_TRUE(message);
  EXPECT_EQ(message->cmd, "set_play_code_expanded");
  EXPECT_EQ(message->args, json({{"expanded", true}}));
  // Arguments may be left out and are then an empty object, so a command handler does not meet
  // null.
  auto bare = parse_ipc_message(R"({"cmd":"window.labels"})");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->args, json::object());
}

TEST(ParseIpcMessage, RefusesWhatIsNotACall) {
  // The refused texts cover empty input, valid JSON of the wrong kind, a command that is missing,
  // not text or empty, and JSON that is cut off. All give the same message.
  for (const char* text : {"", "null", "[]", R"("get")", R"({"args":{}})", R"({"cmd":7})", R"({"cmd":""})", "{"}) {
    SCOPED_TRACE(text);
    auto message = parse_ipc_message(text);
    ASSERT_FALSE(message);
    EXPECT_EQ(message.error().message, "invalid IPC message: expected an object {cmd, args}");
  }
}

TEST(ChannelIdsIn, FindsChannelsAtAnyDepthAndNothingElse) {
  // An object counts as a channel when "channel" is its sole member and holds a whole number that
  // is not negative. That leaves 3 and 9: the 4 has a neighbour "other", "5" is text and -1 is
  // negative.
  auto args = json::parse(R"({"onEvent":{"channel":3},"request":{"messages":[{"channel":9}],
                              "meta":{"channel":4,"other":1},"text":{"channel":"5"},"neg":{"channel":-1}}})");
  EXPECT_EQ(channel_ids_in(args), (std::set<std::uint64_t>{3, 9}));
  EXPECT_TRUE(channel_ids_in(json::object()).empty());
}

TEST(PageMessages, CarryTheSenderAndSurviveTextThatIsNotUtf8) {
  EXPECT_EQ(event_message("play:code-expanded", true, "main"),
            R"({"kind":"event","event":"play:code-expanded","payload":true,"source":"main"})");
  // The byte FF cannot occur in UTF-8, and the JSON library throws on it by default. It must
  // arrive as the replacement character U+FFFD, whose bytes are EF BF BD.
  auto channel = json::parse(channel_message(12, {{"type", "delta"}, {"text", "\xFF"}}));
  EXPECT_EQ(channel["kind"], "channel");
  EXPECT_EQ(channel["id"], 12);
  EXPECT_EQ(channel["payload"]["text"], "\xEF\xBF\xBD");
  // Text that would end a script or string literal arrives as data.
  auto tricky = json::parse(event_message("x", "</script>\u2028'\"", ""));
  EXPECT_EQ(tricky["payload"], "</script>\u2028'\"");
}

TEST(PageMessages, ARelayedPayloadKeepsTheSendersMemberOrder) {
  auto message = parse_ipc_message(
      R"({"cmd":"event.emit","args":{"event":"e","payload":{"requestId":"r","label":"doc-1","documentPath":"/a"}}})");
  ASSERT_TRUE(message);
  // The members are not in alphabetical order, so a map that sorts its keys would put documentPath
  // first. Comparing parsed objects would hide that difference; comparing the text shows it.
  EXPECT_EQ(event_message("e", message->args["payload"], "doc-1"),
            R"({"kind":"event","event":"e","payload":{"requestId":"r","label":"doc-1","documentPath":"/a"},)"
            R"("source":"doc-1"})");
  EXPECT_EQ(channel_message(3, {{"type", "delta"}, {"text", "a"}}),
            R"({"kind":"channel","id":3,"payload":{"type":"delta","text":"a"}})");
}

TEST(RejectionText, KeepsMessagesAndSendsRecordsAsJson) {
  // A plain string is passed on without JSON quotes, while a record is serialised so that the page
  // can read its code.
  EXPECT_EQ(rejection_text("Command nope not found"), "Command nope not found");
  auto record = json::parse(rejection_text({{"code", "rate_limited"}, {"message", "Slow down"}}));
  EXPECT_EQ(record["code"], "rate_limited");
}

TEST(EventName, AllowsTheInterfacesNames) {
  EXPECT_TRUE(validate_event_name("document-window:identity-request"));
  EXPECT_TRUE(validate_event_name("a/b_c"));
  for (const char* name : {"", "has space", "semi;colon", "ümlaut"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(validate_event_name(name));
  }
}

TEST(ChannelRegistry, DeliversOnlyToThePageThatOpenedTheChannel) {
  ChannelRegistry channels;
  channels.bind("main", {1, 2});
  // Both windows hold an id 1, so ids are kept per window label. Resetting "main" must not close
  // the channel of "doc-1".
  channels.bind("doc-1", {1});
  EXPECT_TRUE(channels.is_bound("main", 2));
  EXPECT_FALSE(channels.is_bound("doc-1", 2));
  channels.reset("main");  // the window loaded another page
  EXPECT_FALSE(channels.is_bound("main", 1));
  EXPECT_TRUE(channels.is_bound("doc-1", 1));
  EXPECT_FALSE(channels.is_bound("absent", 1));
}

}  // namespace
}  // namespace tessmarch::gtk

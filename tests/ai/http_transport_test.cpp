/*
 * Checks the HTTP client against a scripted fake server. Two table tests call the header-value and
 * URL checks directly. The others use the OneShot fixture: a Persona describes how the fake
 * answers, serve() hands it over, and only then is a request sent through a fresh Client. The
 * reply holds either a Response or a Failure with its phase and time limit, so the alternative is
 * asserted before std::get, which throws on the wrong one.
 */
#include <gtest/gtest.h>

#include "platform/http/client.hpp"
#include "platform/runtime/runtime.hpp"
#include "support/fake_provider.hpp"

namespace tessmarch::http {
namespace {

using testing_support::Ending;
using testing_support::FakeProvider;
using testing_support::Framing;
using testing_support::Persona;

TEST(HeaderValues, ControlBytesOtherThanTabAreRefused) {
  for (int c = 0; c < 128; ++c) {
    // std::string(1, c) keeps a zero byte inside the value, where a C string would end at it. Of
    // the control bytes only 9 passes; 10, 13 and 127 are among those refused.
    std::string value = "a" + std::string(1, static_cast<char>(c)) + "b";
    const bool expected = c == '\t' || (c >= 32 && c != 127);
    EXPECT_EQ(header_value_is_sendable(value), expected) << c;
  }
  EXPECT_TRUE(header_value_is_sendable("Gr\xC3\xBC\xC3\x9F"));
}

TEST(SendableUrls, OnlyAbsoluteHttpAndHttpsAreSent) {
  EXPECT_TRUE(url_is_sendable("http://127.0.0.1:1/x"));
  EXPECT_TRUE(url_is_sendable("https://api.example.com/v1/models"));
  for (const auto* url : {"", "/api/tags", "ftp://h/x", "file:///etc/passwd", "gopher://h", "127.0.0.1:80/x"})
    EXPECT_FALSE(url_is_sendable(url)) << url;
}

class OneShot : public ::testing::Test {
 protected:
  Client client(std::chrono::milliseconds total = std::chrono::seconds(20)) {
    return Client(*runtime_.streams().value(), total);
  }
  Request get(std::string path = "/models") { return {"GET", fake_.base_url() + path, {}, {}}; }
  runtime::Runtime runtime_;
  FakeProvider fake_;
};

TEST_F(OneShot, ReadsTheBodyOfASuccess) {
  Persona p;
  p.framing = Framing::kContentLength;
  p.pieces = {R"({"data":)", R"([]})"};
  fake_.serve(p);
  auto reply = client().send(get());
  ASSERT_TRUE(std::holds_alternative<Response>(reply));
  EXPECT_EQ(std::get<Response>(reply).status, 200);
  EXPECT_EQ(std::get<Response>(reply).body, R"({"data":[]})");
}

TEST_F(OneShot, AnErrorStatusIsAnsweredWithoutItsBody) {
  Persona p;
  p.status_line = "503 Busy";
  p.pieces = {"never read"};
  // The body never ends, so a client that waited for it would run into its 20-second limit and
  // return a Failure instead of the 503.
  p.ending = Ending::kHang;
  fake_.serve(p);
  auto reply = client().send(get());
  ASSERT_TRUE(std::holds_alternative<Response>(reply));
  EXPECT_EQ(std::get<Response>(reply).status, 503);
  EXPECT_EQ(std::get<Response>(reply).body, "");
  // The fake notices the closed connection in its own time, possibly after send() has returned, so
  // this waits instead of checking once.
  EXPECT_TRUE(fake_.wait_for([](const auto& r) { return r.size() == 1 && r[0].hung_up; }, std::chrono::seconds(10)));
}

TEST_F(OneShot, TheTotalTimeOutCoversTheBody) {
  Persona p;
  p.pieces = {"partial"};
  p.ending = Ending::kHang;
  fake_.serve(p);
  // Long enough for the head to arrive on a loaded machine; the body never ends.
  auto reply = client(std::chrono::seconds(1)).send(get());
  ASSERT_TRUE(std::holds_alternative<Failure>(reply));
  EXPECT_EQ(std::get<Failure>(reply).limit, TimeLimit::kTotal);
  EXPECT_EQ(std::get<Failure>(reply).phase, Phase::kReadingBody);
}

TEST_F(OneShot, FailuresCarryTheirPhase) {
  Persona silent;
  silent.before_head = std::chrono::seconds(30);
  fake_.serve(silent);
  auto waiting = client(std::chrono::milliseconds(200)).send(get());
  ASSERT_TRUE(std::holds_alternative<Failure>(waiting));
  EXPECT_EQ(std::get<Failure>(waiting).phase, Phase::kWaitingForHead);

  std::string closed;
  {
    // Leaving the scope destroys this fake, so nothing should be listening at the saved address
    // and the connection is refused, not timed out.
    FakeProvider gone;
    closed = gone.base_url();
  }
  auto refused = client().send({"GET", closed + "/models", {}, {}});
  ASSERT_TRUE(std::holds_alternative<Failure>(refused));
  EXPECT_EQ(std::get<Failure>(refused).phase, Phase::kConnecting);
  EXPECT_FALSE(std::get<Failure>(refused).timed_out());

  auto formed = client().send({"GET", fake_.base_url() + "/models", {{"Authorization", "Bearer a\nb"}}, {}});
  ASSERT_TRUE(std::holds_alternative<Failure>(formed));
  EXPECT_EQ(std::get<Failure>(formed).phase, Phase::kForming);
  EXPECT_EQ(fake_.requests().size(), 1u);  // only the silent one reached the server
}

TEST_F(OneShot, HeadersGoInOrderAndRedirectsStayUnfollowed) {
  Persona redirect;
  redirect.status_line = "302 Found";
  // The target is the fake itself, so a followed redirect would show up as a second recorded
  // request.
  redirect.headers = {{"Location", fake_.base_url() + "/stolen"}};
  redirect.framing = Framing::kContentLength;
  fake_.serve(redirect);
  auto reply = client().send({"GET", fake_.base_url() + "/models", {{"x-api-key", "k"}, {"B", ""}, {"A", "1"}}, {}});
  ASSERT_TRUE(std::holds_alternative<Response>(reply));
  EXPECT_EQ(std::get<Response>(reply).status, 302);
  auto requests = fake_.requests();
  ASSERT_EQ(requests.size(), 1u);
  std::vector<std::pair<std::string, std::string>> ours;
  // The client may add headers of its own; only the three given here are compared, in the order
  // they arrived, which sorting by name would change.
  for (const auto& h : requests[0].headers)
    if (h.first == "x-api-key" || h.first == "A" || h.first == "B") ours.push_back(h);
  EXPECT_EQ(ours, (std::vector<std::pair<std::string, std::string>>{{"x-api-key", "k"}, {"B", ""}, {"A", "1"}}));
}

}  // namespace
}  // namespace tessmarch::http

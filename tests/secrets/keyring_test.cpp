// The keyring realisation against a real Secret Service (run by tests/secrets/
// with_keyring), without a session bus, and against a bus that never answers.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "ai/key_store.hpp"
#include "platform/secrets/keyring_store.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch {
namespace {

using Clock = std::chrono::steady_clock;

struct Command {
  int status = -1;
  std::string output;
};

// Runs a shell command as a user checking the keyring would; `search` prints the
// attributes on its error stream, so that is kept too.
Command run(const std::string& command, bool with_errors = false) {
  Command out;
  FILE* pipe = ::popen((command + (with_errors ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer{};
  while (auto n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.output.append(buffer.data(), n);
  out.status = ::pclose(pipe);
  return out;
}

std::string lookup(const std::string& id) {
  return run("secret-tool lookup service tessmarch.ai.connection account " + id).output;
}

std::string search(const std::string& id) {
  return run("secret-tool search --all service tessmarch.ai.connection account " + id, true).output;
}

class Keyring : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run me through tests/secrets/with_keyring";
    ai::set_secret_store(secrets::keyring_store());
  }
  const std::string id_ = "connection-" + std::to_string(::getpid());
};

TEST_F(Keyring, StoreCheckReplaceAndDeleteAsAUserSeesIt) {
  EXPECT_EQ(ai::key_status(id_).value(), false);
  ASSERT_TRUE(ai::store_key(id_, "sk-first").has_value());
  EXPECT_EQ(ai::key_status(id_).value(), true);
  EXPECT_EQ(lookup(id_), "sk-first");

  ASSERT_TRUE(ai::store_key(id_, "sk-second").has_value());
  EXPECT_EQ(lookup(id_), "sk-second");
  auto items = search(id_);
  EXPECT_EQ(items.find("[/"), items.rfind("[/")) << "one item per connection:\n" << items;

  // A fresh cache reads the key back from the keyring.
  ai::set_secret_store(secrets::keyring_store());
  const ai::ConnectionRef home{id_, ai::ProviderKind::kOpenRouter, "https://openrouter.ai/api/v1/"};
  EXPECT_EQ(ai::stored_key(home).value(), "sk-second");

  ASSERT_TRUE(ai::delete_key(id_).has_value());
  EXPECT_EQ(ai::key_status(id_).value(), false);
  EXPECT_EQ(lookup(id_), "");
  EXPECT_TRUE(ai::delete_key(id_).has_value());
  ai::set_secret_store(secrets::keyring_store());
  EXPECT_EQ(ai::stored_key(home).error(), Error("no_connection", ai::kNoStoredKey));
}

TEST_F(Keyring, TheEndpointBindingIsKeptWithTheItem) {
  ASSERT_TRUE(ai::store_key(id_, "sk-bound").has_value());
  const ai::ConnectionRef home{id_, ai::ProviderKind::kAnthropic, "https://api.anthropic.com/v1"};
  ai::note_key_use(home);
  auto items = search(id_);
  EXPECT_NE(items.find("attribute.endpoint-kind = anthropic"), std::string::npos) << items;
  EXPECT_NE(items.find("attribute.endpoint-url = https://api.anthropic.com/v1"), std::string::npos) << items;
  EXPECT_EQ(lookup(id_), "sk-bound");

  ai::set_secret_store(secrets::keyring_store());
  EXPECT_EQ(ai::stored_key({id_, ai::ProviderKind::kAnthropic, "https://elsewhere.example/v1"}).error(),
            Error("no_connection", ai::kNoStoredKey));
  EXPECT_EQ(ai::stored_key(home).value(), "sk-bound");
  ASSERT_TRUE(ai::delete_key(id_).has_value());
}

// A locked keyring whose unlock prompt cannot be shown (the test has no display):
// reading, replacing and deleting fail at once, and the key's existence is still told.
TEST_F(Keyring, ALockedKeyringRefusesPromptlyAndStillTellsWhatExists) {
  ASSERT_TRUE(ai::store_key(id_, "sk-locked").has_value());
  ASSERT_EQ(run("dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets "
                "org.freedesktop.Secret.Service.Lock array:objpath:/org/freedesktop/secrets/collection/login")
                .status,
            0);
  ai::set_secret_store(secrets::keyring_store());
  const auto started = Clock::now();
  EXPECT_EQ(ai::stored_key({id_, ai::ProviderKind::kOpenRouter, "https://openrouter.ai/api/v1"}).error(),
            Error("key_unavailable", ai::kKeyUnreadable));
  EXPECT_EQ(ai::key_status(id_).value(), true);
  auto replaced = ai::store_key(id_, "sk-other");
  ASSERT_FALSE(replaced.has_value());
  EXPECT_TRUE(replaced.error().message.starts_with("Could not save the key to the keyring: ")) << replaced.error().message;
  // A key that could not be deleted is never reported deleted.
  auto deleted = ai::delete_key(id_);
  ASSERT_FALSE(deleted.has_value());
  EXPECT_TRUE(deleted.error().message.starts_with("Could not remove the key from the keyring: "));
  EXPECT_EQ(ai::key_status(id_).value(), true);
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(30));
}

// Without a session bus (or with one that never answers) every key text comes
// at once rather than blocking the window.
void expect_key_texts(std::chrono::milliseconds within) {
  const auto started = Clock::now();
  auto stored = ai::store_key("k", "sk");
  ASSERT_FALSE(stored.has_value());
  EXPECT_TRUE(stored.error().message.starts_with("Keyring unavailable: ")) << stored.error().message;
  EXPECT_EQ(ai::key_status("k").error(), Error("Could not check the keyring."));
  auto deleted = ai::delete_key("k");
  ASSERT_FALSE(deleted.has_value());
  EXPECT_TRUE(deleted.error().message.starts_with("Could not remove the key from the keyring: "));
  EXPECT_EQ(ai::stored_key({"k", ai::ProviderKind::kOpenRouter, "https://openrouter.ai/api/v1"}).error(),
            Error("key_unavailable", ai::kKeyUnreadable));
  EXPECT_LT(Clock::now() - started, within);
}

TEST(NoSessionBus, EachKeyTextIsAnswered) {
  ai::set_secret_store(secrets::keyring_store());
  expect_key_texts(std::chrono::seconds(30));
}

TEST(SilentSessionBus, EachCallEndsAtItsTimeLimit) {
  testing_support::TempDir dir;
  auto path = dir.path("bus").string();
  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 16), 0);  // connections wait in the backlog, unanswered
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);

  ai::set_secret_store(secrets::keyring_store(std::chrono::milliseconds(300)));
  // Four calls of 300 ms each; the bus's own time-out would be 25 s per call.
  expect_key_texts(std::chrono::seconds(10));
  ::close(listener);
}

}  // namespace
}  // namespace tessmarch

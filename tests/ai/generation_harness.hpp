// Runs generations against the fake provider and keeps what each sent on its channel.
#pragma once

#include <chrono>
#include <map>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai/generation.hpp"
#include "ai/key_store.hpp"
#include "platform/secrets/memory_secret_store.hpp"
#include "platform/runtime/oneshot.hpp"
#include "support/fake_provider.hpp"

namespace tessmarch::ai::testing {

// A channel that records the events it accepts, refusing every event once it has
// accepted `accept_at_most`.
class RecordingChannel {
 public:
  explicit RecordingChannel(std::optional<std::size_t> accept_at_most = std::nullopt) : limit_(accept_at_most) {}

  EventChannel channel() {
    return [this](const nlohmann::ordered_json& event) {
      std::lock_guard lock(mutex_);
      if (limit_ && events_.size() >= *limit_) return false;
      events_.push_back(event.dump());
      changed_.notify_all();
      return true;
    };
  }
  std::vector<std::string> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  bool wait_for_count(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return events_.size() >= n; });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::size_t> limit_;
  std::vector<std::string> events_;
};

// Keys by connection id in a store of their own, for a test's length; afterwards
// an empty store, so no test reaches the desktop's keyring.
struct ScopedKeys {
  explicit ScopedKeys(std::map<std::string, std::string, std::less<>> keys)
      : store(std::make_shared<secrets::MemorySecretStore>()) {
    for (const auto& [id, key] : keys) (void)store->write(kKeyService, id, "test", key);
    set_secret_store(store);
  }
  ~ScopedKeys() { set_secret_store(std::make_shared<secrets::MemorySecretStore>()); }
  std::shared_ptr<secrets::MemorySecretStore> store;
};

// Limits that never speak unless a test shrinks them; progress of an unchanged
// phase is never repeated, so event lists do not depend on timing.
inline Limits quiet_limits() {
  Limits l;
  l.progress_interval = std::chrono::hours(1);
  return l;
}

struct Started {
  runtime::OneShot<Result<void>>::Receiver outcome;
};

inline Started start(runtime::Runtime& rt, std::string id, ConnectionRef connection, EventChannel channel,
                     Limits limits = quiet_limits(), ChatRequest request = {"m", {{"user", "Hi"}}, {}, {}}) {
  auto [tx, rx] = runtime::OneShot<Result<void>>::make();
  auto sender = std::make_shared<runtime::OneShot<Result<void>>::Sender>(std::move(tx));
  run_generation(rt,
                 GenerationCall{std::move(id), std::move(connection), std::move(request), std::move(channel), limits},
                 [sender](Result<void> r) { sender->send(std::move(r)); });
  return {std::move(rx)};
}

inline Result<void> wait(Started& s, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
  auto r = s.outcome.wait_until(std::chrono::steady_clock::now() + timeout);
  if (!r) return Error("test", "the generation did not finish in time");
  return std::move(*r);
}

inline std::string ev_waiting() { return R"({"type":"progress","phase":"waiting","reasoningChars":0})"; }
inline std::string ev_progress(const std::string& phase, int n) {
  return R"({"type":"progress","phase":")" + phase + R"(","reasoningChars":)" + std::to_string(n) + "}";
}
inline std::string ev_delta(const std::string& text) {
  return nlohmann::ordered_json{{"type", "delta"}, {"text", text}}.dump();
}
inline std::string ev_done(const std::string& reason_json, const std::string& in, const std::string& out) {
  return R"({"type":"done","finishReason":)" + reason_json + R"(,"inputTokens":)" + in + R"(,"outputTokens":)" + out +
         "}";
}
inline std::string ev_error(const std::string& code, const std::string& message) {
  return nlohmann::ordered_json{{"type", "error"}, {"code", code}, {"message", message}}.dump();
}

}  // namespace tessmarch::ai::testing

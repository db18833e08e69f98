// Shared helpers of the asset-protocol tests: asset URLs, collected replies and a
// file system that stops until the test lets it go on.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/shell/uri_scheme.hpp"
#include "support/log_capture.hpp"

namespace tessmarch::asset_protocol::testing {

using namespace std::chrono_literals;

// As the interface makes them: the whole path percent-encoded as one segment.
inline std::string asset_url(const std::string& path, const std::string& query = "") {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "asset://localhost/";
  for (unsigned char c : path) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      url.push_back(static_cast<char>(c));
    } else {
      url.push_back('%');
      url.push_back(kHex[c >> 4]);
      url.push_back(kHex[c & 15]);
    }
  }
  return url + query;
}

inline std::string text_of(const shell::UriBody& bytes) { return {bytes.begin(), bytes.end()}; }

inline std::string header(const shell::UriResponse& r, const std::string& name) {
  auto it = r.headers.find(name);
  return it == r.headers.end() ? "<none>" : it->second;
}

// Replies delivered through responders made here, from any thread.
class Replies {
 public:
  shell::UriResponder responder() {
    return shell::UriResponder([this](shell::UriResponse response) {
      {
        std::lock_guard lock(mutex_);
        replies_.push_back(std::move(response));
      }
      arrived_.notify_all();
    });
  }
  // False when fewer than `count` replies arrived within the limit.
  bool wait_for(std::size_t count, std::chrono::milliseconds limit = 20s) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, limit, [&] { return replies_.size() >= count; });
  }
  std::vector<shell::UriResponse> all() const {
    std::lock_guard lock(mutex_);
    return replies_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<shell::UriResponse> replies_;
};

// Holds whoever calls wait() until release(); releasing twice is harmless.
class Hang {
 public:
  void wait() { gate_.wait(); }
  void release() { std::call_once(once_, [this] { released_.set_value(); }); }

 private:
  std::once_flag once_;
  std::promise<void> released_;
  std::shared_future<void> gate_ = released_.get_future().share();
};

template <class Pred>
bool eventually(Pred done, std::chrono::milliseconds limit = 20s) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

using testing_support::LogCapture;

}  // namespace tessmarch::asset_protocol::testing

// Custom URI-scheme requests, answered asynchronously through a one-shot responder.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace tessmarch::shell {

// Leaves bytes added by growing uninitialised: a body is sized first and then
// filled by a read, and clearing it beforehand would cost as much as the read.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    if constexpr (sizeof...(Args) == 0) {
      ::new (static_cast<void*>(at)) U;
    } else {
      ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
  }
};

using UriBody = std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>>;

struct UriRequest {
  std::string method = "GET";
  std::string uri;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string window_label;
};

struct UriResponse {
  int status = 200;
  std::map<std::string, std::string> headers;
  UriBody body;
};

// Answers once, from any thread; an unanswered responder answers 500 when dropped.
class UriResponder {
 public:
  using Deliver = std::function<void(UriResponse)>;
  explicit UriResponder(Deliver deliver) : deliver_(std::make_shared<Deliver>(std::move(deliver))) {}
  UriResponder(UriResponder&&) noexcept = default;
  UriResponder& operator=(UriResponder&&) noexcept = default;
  ~UriResponder() {
    if (deliver_) respond({500, {{"content-type", "text/plain"}}, {}});
  }
  void respond(UriResponse response) {
    if (auto deliver = std::move(deliver_)) (*deliver)(std::move(response));
  }

 private:
  std::shared_ptr<Deliver> deliver_;
};

}  // namespace tessmarch::shell

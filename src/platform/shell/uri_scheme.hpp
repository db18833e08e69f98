// Custom URI-scheme requests, answered asynchronously through a one-shot responder.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessmarch::shell {

struct UriRequest {
  std::string method = "GET";
  std::string uri;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string window_label;
};

struct UriResponse {
  int status = 200;
  std::map<std::string, std::string> headers;
  std::vector<std::uint8_t> body;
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

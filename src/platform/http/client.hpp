// One-shot requests over the I/O thread: the caller waits for the whole answer,
// within one total time-out that runs from connecting to the body's last byte.
#pragma once

#include <chrono>
#include <string>
#include <variant>

#include "platform/http/failure.hpp"
#include "platform/http/request.hpp"
#include "platform/http/stream_loop.hpp"

namespace tessmarch::http {

struct Response {
  long status = 0;
  std::string body;  // read only for a status of 200 to 299
};

// Either an answer (of any status) or why there was none.
using Reply = std::variant<Response, Failure>;

class Client {
 public:
  Client(StreamLoop& loop, std::chrono::milliseconds total_timeout) : loop_(&loop), total_(total_timeout) {}

  // Blocks the calling thread (a command task) until the exchange ends.
  Reply send(Request request) const;

 private:
  StreamLoop* loop_;
  std::chrono::milliseconds total_;
};

}  // namespace tessmarch::http

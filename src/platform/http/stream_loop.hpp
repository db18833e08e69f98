// The one HTTP I/O thread: a libcurl multi handle that carries every streamed and
// one-shot provider request of the process. Callers hand in a request with its time
// limits and a sink; the thread reports the head, each piece of the body and one end.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http/failure.hpp"
#include "platform/http/request.hpp"
#include "platform/result.hpp"

namespace tessmarch {
class JoinableThread;
}

namespace tessmarch::http {

using Clock = std::chrono::steady_clock;

struct StreamLimits {
  std::chrono::milliseconds connect_timeout{30'000};
  std::optional<Clock::time_point> head_deadline;      // the final head must have ended by then
  std::optional<std::chrono::milliseconds> idle_timeout;  // from the head's end and after each piece
  std::optional<Clock::time_point> total_deadline;     // the whole exchange, body included
};

struct StreamEnd {
  enum class Kind {
    kBodyEnded,  // the whole body was read
    kStopped,    // the sink asked to stop
    kCancelled,  // StreamHandle::cancel, or the loop shut down
    kFailed,     // see `failure`
  };
  Kind kind = Kind::kBodyEnded;
  std::optional<Failure> failure;
};

// Called on the I/O thread only, never at the same time, and never after on_end.
class StreamSink {
 public:
  virtual ~StreamSink() = default;
  // The final response head ended (interim 1xx heads are skipped). False stops the
  // exchange before any byte of the body is read.
  virtual bool on_head(long status) = 0;
  // Each header line of the final head, in order, just before on_head; names as
  // sent, values without surrounding blanks. Ignored unless overridden.
  virtual void on_header(std::string_view name, std::string_view value) {
    (void)name;
    (void)value;
  }
  // The next piece of the body, as it came off the wire. False stops the exchange.
  virtual bool on_data(std::string_view bytes) = 0;
  // Exactly once, last, after the connection was dropped.
  virtual void on_end(const StreamEnd& end) = 0;
};

class StreamLoop;

// Cancels one exchange from any thread; it ends with kCancelled unless it ended
// already. Outlives the loop harmlessly.
class StreamHandle {
 public:
  void cancel() const;

 private:
  friend class StreamLoop;
  struct Control;
  explicit StreamHandle(std::shared_ptr<Control> control) : control_(std::move(control)) {}
  std::shared_ptr<Control> control_;
};

class StreamLoop {
 public:
  // Starts the I/O thread; the error is libcurl's or the system's text.
  static Result<std::unique_ptr<StreamLoop>> create();
  // Ends every open exchange as cancelled (their sinks hear it) and joins the thread.
  ~StreamLoop();

  StreamLoop(const StreamLoop&) = delete;
  StreamLoop& operator=(const StreamLoop&) = delete;

  // Any thread. Redirects are never followed, connections never reused, and only
  // http and https are spoken. A request that cannot be formed ends in a kForming
  // failure on the I/O thread; the error here means no transfer could be made.
  Result<StreamHandle> start(Request request, StreamLimits limits, std::shared_ptr<StreamSink> sink);

  struct Core;

 private:
  explicit StreamLoop(std::shared_ptr<Core> core);
  std::shared_ptr<Core> core_;
  std::unique_ptr<JoinableThread> thread_;
};

}  // namespace tessmarch::http

/*
 * Turns the callback-driven stream loop into a blocking call. The calling thread starts an
 * exchange and waits on a one-shot, while the I/O thread fills a sink whose end callback sends the
 * collected answer or the failure through it.
 */
#include "platform/http/client.hpp"

#include "platform/runtime/oneshot.hpp"

namespace tessmarch::http {

namespace {

class CollectingSink final : public StreamSink {
 public:
  explicit CollectingSink(runtime::OneShot<Reply>::Sender done) : done_(std::move(done)) {}

  bool on_head(long status) override {
    response_.status = status;
    // An error status ends the exchange here: its body is never read.
    return status >= 200 && status <= 299;
  }
  bool on_data(std::string_view bytes) override {
    response_.body.append(bytes);
    return true;
  }
  void on_end(const StreamEnd& end) override {
    switch (end.kind) {
      case StreamEnd::Kind::kBodyEnded:
      case StreamEnd::Kind::kStopped:
        // Only an error status stops this sink, so a stopped exchange is still an answer: a 404
        // arrives as status 404 with an empty body.
        done_.send(std::move(response_));
        return;
      case StreamEnd::Kind::kCancelled:
        done_.send(Failure{Phase::kConnecting, TimeLimit::kNone, "the HTTP thread stopped"});
        return;
      case StreamEnd::Kind::kFailed:
        done_.send(*end.failure);
        return;
    }
  }

 private:
  runtime::OneShot<Reply>::Sender done_;
  Response response_;
};

}  // namespace

Reply Client::send(Request request) const {
  auto [tx, rx] = runtime::OneShot<Reply>::make();
  StreamLimits limits;
  // Fixed before the request is queued, so time spent waiting for the I/O thread counts too.
  limits.total_deadline = Clock::now() + total_;
  auto started = loop_->start(std::move(request), limits, std::make_shared<CollectingSink>(std::move(tx)));
  if (!started) return Failure{Phase::kConnecting, TimeLimit::kNone, started.error().message};
  auto reply = rx.wait();
  if (!reply) return Failure{Phase::kConnecting, TimeLimit::kNone, "the HTTP thread stopped"};
  return std::move(*reply);
}

}  // namespace tessmarch::http

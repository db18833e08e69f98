/*
 * Runs one streamed chat request from registration to its final event. run_generation registers a
 * cancel token under the request id, and begin builds the request and hands it to the stream loop.
 * From then on the loop's callbacks drive everything: on_head checks the status, on_data decodes
 * lines into items that apply relays or judges, and on_end settles the outcome. The first outcome
 * recorded wins, whether it comes from an item, a refused event, a cancel or the transport, and
 * finish reports it once.
 */
#include "ai/generation.hpp"

#include <limits>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "ai/headers.hpp"
#include "ai/key_store.hpp"
#include "ai/registry.hpp"
#include "ai/sse.hpp"
#include "ai/stream_events.hpp"
#include "platform/text/unicode_text.hpp"

namespace tessmarch::ai {

using http::Clock;

// With an interval of 100 ms, a report in the same phase 40 ms after the last is dropped and one
// after 120 ms is sent, while a change of phase goes out at once. A dropped report loses nothing,
// since `reasoning_chars` is a running total.
Result<void> emit_progress(ProgressThrottle& throttle, std::string_view phase, std::uint64_t reasoning_chars,
                           const EventChannel& channel, milliseconds interval) {
  if (phase == throttle.last_phase && Clock::now() - throttle.last_time < interval) return ok();
  if (!channel(events::progress(phase, reasoning_chars))) return ai_error(kCancelled, kWindowClosed);
  throttle.last_phase = std::string(phase);
  throttle.last_time = Clock::now();
  return ok();
}

namespace {

bool is_output_limit(std::string_view reason) { return reason == "length" || reason == "max_tokens"; }

// These reasons, from both dialects, mean the answer stopped for something other than complete
// text, so they fail even when some text has already been relayed.
bool is_unfinished_text(std::string_view reason) {
  return reason == "content_filter" || reason == "tool_calls" || reason == "tool_use" || reason == "pause_turn" ||
         reason == "refusal";
}

// Must be owned by a shared_ptr: begin passes shared_from_this() to the stream loop, which is what
// keeps the object alive after run_generation returns. Callbacks answer false to stop the
// exchange, having first recorded why through decide.
class Generation final : public http::StreamSink, public std::enable_shared_from_this<Generation> {
 public:
  Generation(GenerationCall call, std::shared_ptr<CancelToken> token, GenerationFinished finished,
             Clock::time_point started)
      : call_(std::move(call)), token_(std::move(token)), finished_(std::move(finished)), started_(started) {}

  // Each failure before the hand-over ends through end_now, so the final event and `finished` are
  // then delivered on the calling thread, before begin returns.
  void begin(runtime::Runtime& runtime) {
    if (token_->is_cancelled()) return end_now(cancelled());
    const auto& connection = call_.connection;
    auto loop = runtime.streams();
    if (!loop) return end_now(client_start_error(loop.error().message));
    http::Request request;
    request.method = "POST";
    request.url = provider::chat_url(connection.kind, connection.base_url);
    // Invalid UTF-8 in a message is written as U+FFFD; the default handler would throw here
    // instead.
    request.body = provider::chat_body(connection.kind, call_.request)
                       .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    request.headers.push_back({"Content-Type", "application/json"});
    auto added = apply_headers(request, connection, std::nullopt);
    if (!added) return end_now(added.error());
    // The blocking pool outlives the HTTP thread, which may still hear a head at exit.
    if (*added == KeySource::kStored) key_use_pool_ = &runtime.blocking();

    http::StreamLimits limits;
    limits.connect_timeout = call_.limits.connect;
    limits.head_deadline = Clock::now() + call_.limits.head;
    limits.idle_timeout = call_.limits.idle;
    // Counted from the start of the run, whereas the head deadline is counted from this point.
    limits.total_deadline = started_ + call_.limits.total;
    auto handle = (*loop)->start(std::move(request), limits, shared_from_this());
    if (!handle) return end_now(client_start_error(handle.error().message));
    // From here on the HTTP thread owns this generation's state; only the token is
    // touched from this thread.
    token_->set_waker([handle = *handle] { handle.cancel(); });
  }

  bool on_head(long status) override {
    if (token_->is_cancelled()) return decide(cancelled());
    if (status < 200 || status > 299) return decide(status_error(status));
    // The keyring is not for the HTTP thread: the key's use is noted on the blocking pool.
    if (key_use_pool_) key_use_pool_->post([connection = call_.connection] { note_key_use(connection); });
    // Sent directly because a new throttle already stands at "waiting", so emit_progress could
    // take this first report for a repeat and drop it. The throttle is then set by hand.
    if (!call_.channel(events::progress("waiting", 0))) return decide(window_closed());
    throttle_.last_phase = "waiting";
    throttle_.last_time = Clock::now();
    return true;
  }

  bool on_data(std::string_view bytes) override {
    if (token_->is_cancelled()) return decide(cancelled());
    auto lines = buffer_.push_chunk(bytes);
    if (!lines) return decide(bad_response(kInvalidStreamEncoding));
    // One chunk may hold several lines, or none that is complete; lines after the one that ends
    // the exchange are not decoded.
    for (const auto& line : *lines) {
      for (auto& item : sse::decode_event(call_.connection.kind, line)) {
        if (!apply(item)) return false;
      }
    }
    if (!bytes.empty()) {
      if (auto sent = emit_progress(throttle_, phase_, reasoning_chars_, call_.channel, call_.limits.progress_interval);
          !sent)
        return decide(sent.error());
    }
    return true;
  }

  // An outcome recorded by an earlier callback stands; the way the stream ended matters only when
  // there is none.
  void on_end(const http::StreamEnd& end) override {
    if (!outcome_) outcome_ = outcome_of(end);
    finish();
  }

 private:
  static AiError cancelled() { return ai_error(kCancelled, kGenerationCancelled); }
  static AiError window_closed() { return ai_error(kCancelled, kWindowClosed); }

  // Records the first outcome; answers false so a callback can stop the exchange.
  bool decide(Result<void> outcome) {
    if (!outcome_) outcome_ = std::move(outcome);
    return false;
  }

  void end_now(Result<void> outcome) {
    decide(std::move(outcome));
    finish();
  }

  // False when the item ended the exchange.
  bool apply(SseItem& item) {
    using namespace sse_item;
    if (auto* text = std::get_if<Text>(&item)) {
      phase_ = "writing";
      // Whitespace is still relayed as a delta, but it does not count as an answer when Stop
      // arrives.
      if (!text::trim_white_space(text->text).empty()) text_seen_ = true;
      if (!call_.channel(events::delta(text->text))) return decide(window_closed());
      return true;
    }
    if (auto* reasoning = std::get_if<Reasoning>(&item)) {
      phase_ = "reasoning";
      const auto room = std::numeric_limits<std::uint64_t>::max() - reasoning_chars_;
      // Saturates instead of wrapping: with 3 left below the maximum, a count of 10 adds 3.
      reasoning_chars_ += std::min(room, reasoning->chars);
      if (auto sent = emit_progress(throttle_, phase_, reasoning_chars_, call_.channel, call_.limits.progress_interval);
          !sent)
        return decide(sent.error());
      return true;
    }
    // Only this item can make the outcome a success. A finish reason alone does not, so a body
    // that ends without a Stop is reported as incomplete.
    if (std::holds_alternative<Stop>(item)) {
      if (text_seen_) return decide(ok());
      return decide(ai_error(kIncompleteResponse, "The model returned no text."));
    }
    if (auto* finish = std::get_if<Finish>(&item)) {
      if (is_output_limit(finish->reason)) return decide(ai_error(kOutputLimit, "The model reached its output limit."));
      if (is_unfinished_text(finish->reason))
        return decide(ai_error(kIncompleteResponse, "The model did not finish a text response."));
      // Any other reason is held back for the "done" event.
      finish_reason_ = finish->reason;
      return true;
    }
    if (auto* usage = std::get_if<Usage>(&item)) {
      // Counts may come in separate items, so an absent one must not erase what is known: input 12
      // followed by output 40 alone is reported as 12 and 40.
      if (usage->input_tokens) input_tokens_ = usage->input_tokens;
      if (usage->output_tokens) output_tokens_ = usage->output_tokens;
      return true;
    }
    if (auto* error = std::get_if<sse_item::Error>(&item))
      return decide(ai_error(error->code, "The provider reported a stream error."));
    return true;
  }

  Result<void> outcome_of(const http::StreamEnd& end) const {
    // The flag comes first whatever else happened meanwhile.
    if (token_->is_cancelled()) return cancelled();
    switch (end.kind) {
      case http::StreamEnd::Kind::kBodyEnded:
        return ai_error(kIncompleteResponse, "The connection closed before completion.");
      case http::StreamEnd::Kind::kStopped:
      case http::StreamEnd::Kind::kCancelled:
        return cancelled();
      case http::StreamEnd::Kind::kFailed:
        break;
    }
    const auto& failure = *end.failure;
    // Limits with a message of their own return here; a connect time-out or a failure without a
    // limit falls through to the general transport error.
    switch (failure.limit) {
      case http::TimeLimit::kHead:
        return ai_error(kUnreachable, fmt::format("The model did not start answering. {}",
                                                  unreachable_hint(call_.connection.kind)));
      case http::TimeLimit::kIdle:
        return ai_error(kUnreachable, "The model stopped sending data.");
      case http::TimeLimit::kTotal:
        return ai_error(kUnreachable, "The answer took longer than the 30-minute limit.");
      case http::TimeLimit::kConnect:
      case http::TimeLimit::kNone:
        break;
    }
    return transport_error(call_.connection.kind, failure);
  }

  // Needs outcome_ to be set and must run only once, since it moves both the outcome and the
  // callback out.
  void finish() {
    // Only our own entry goes: a later generation under the same id stays cancellable.
    (void)active_requests().with([&](ActiveRequests& active) {
      auto it = active.find(call_.request_id);
      if (it != active.end() && it->second == token_) active.erase(it);
    });
    auto outcome = std::move(*outcome_);
    if (outcome) {
      (void)call_.channel(events::done(finish_reason_, input_tokens_, output_tokens_));
    } else {
      (void)call_.channel(events::error(outcome.error()));
    }
    auto finished = std::move(finished_);
    finished(std::move(outcome));
  }

  GenerationCall call_;
  runtime::ThreadPool* key_use_pool_ = nullptr;  // set when the stored key was attached
  std::shared_ptr<CancelToken> token_;
  GenerationFinished finished_;
  Clock::time_point started_;
  std::optional<Result<void>> outcome_;

  SseEventBuffer buffer_;
  std::string phase_ = "waiting";
  std::uint64_t reasoning_chars_ = 0;
  bool text_seen_ = false;
  std::optional<std::string> finish_reason_;
  std::optional<std::uint64_t> input_tokens_;
  std::optional<std::uint64_t> output_tokens_;
  ProgressThrottle throttle_;
};

}  // namespace

// Reusing an id replaces the token in the registry but does not stop the older run, which can then
// no longer be cancelled through that entry.
void run_generation(runtime::Runtime& runtime, GenerationCall call, GenerationFinished finished) {
  auto token = std::make_shared<CancelToken>();
  auto registered = active_requests().with([&](ActiveRequests& active) {
    // A cancel that came first is applied now, before any request is made.
    (void)early_cancels().with([&](EarlyCancels& early) {
      // Erased as it is applied, so one early cancel stops one generation and not a later one with
      // the same id.
      if (auto it = early.find(call.request_id); it != early.end()) {
        early.erase(it);
        token->cancel();
      }
    });
    active.insert_or_assign(call.request_id, token);
  });
  if (!registered) return finished(bad_response("Request registry unavailable."));
  const auto started = Clock::now();
  auto generation = std::make_shared<Generation>(std::move(call), std::move(token), std::move(finished), started);
  generation->begin(runtime);
}

}  // namespace tessmarch::ai

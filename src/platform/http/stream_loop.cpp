/*
 * Carries HTTP exchanges on one thread that owns the libcurl multi handle. A start on any thread
 * builds a transfer, puts it in a queue under the mutex and wakes the loop, which takes it over.
 * From then on only the I/O thread touches the transfer: libcurl's callbacks pass head and body to
 * the sink, and the loop decides how the exchange ends. Cancelling sets an atomic flag and
 * shutting down sets one under the mutex; both then wake the loop, which does the ending itself.
 */
#include "platform/http/stream_loop.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include <fmt/format.h>

#include "platform/thread.hpp"

namespace tessmarch::http {

namespace {

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One exchange, held by the queue and then by the loop's active list. libcurl keeps raw pointers
// to this object, its body and its error buffer, so it must stay at one heap address; only the
// unique_ptr to it moves.
struct Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  std::shared_ptr<StreamSink> sink;
  std::shared_ptr<void> control;  // keeps the handle's flag alive
  const std::atomic<bool>* cancelled = nullptr;
  StreamLimits limits;
  std::optional<Clock::time_point> idle_deadline;
  std::optional<Failure> forming_failure;
  bool connected = false;
  bool head_done = false;
  bool stopped = false;
  std::vector<std::pair<std::string, std::string>> head_fields;  // of the head being read
  char error_text[CURL_ERROR_SIZE] = {};

  // The easy handle goes first because it still refers to the header list. It is null here once
  // finish has cleaned it up.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }

  Phase phase() const {
    if (head_done) return Phase::kReadingBody;
    return connected ? Phase::kWaitingForHead : Phase::kConnecting;
  }
};

// libcurl calls this once per complete header line. Fields are gathered until the blank line that
// ends the head. After a 100 head followed by a 200 head, the sink sees only the fields of the
// second, because its "HTTP/" line cleared the first ones.
size_t on_header_line(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t.head_done) return n;  // trailers carry nothing the callers read
  std::string_view line(data, n);
  if (line != "\r\n" && line != "\n") {
    if (line.starts_with("HTTP/")) {
      t.head_fields.clear();  // a new head begins
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
      // Only the first colon splits the line: "Host: a:80\r\n" becomes "Host" and "a:80".
      auto value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
      t.head_fields.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return n;
  }
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 100 && status < 200) return n;  // an interim head; the final one follows
  t.head_done = true;
  for (const auto& [name, value] : t.head_fields) t.sink->on_header(name, value);
  if (!t.sink->on_head(status)) {
    // Returning fewer bytes than were given makes libcurl abort with a write error. This flag lets
    // end_of report the sink's own stop instead of a failure.
    t.stopped = true;
    return 0;
  }
  if (t.limits.idle_timeout) t.idle_deadline = Clock::now() + *t.limits.idle_timeout;
  return n;
}

size_t on_body_bytes(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t.stopped) return 0;
  // libcurl may report an empty body with a call of zero bytes. Returning 0 accepts it, and the
  // sink is spared an empty piece.
  if (n == 0) return 0;
  if (!t.sink->on_data(std::string_view(data, n))) {
    t.stopped = true;
    return 0;
  }
  // The idle limit counts from when the piece was dealt with, not from its arrival.
  if (t.limits.idle_timeout) t.idle_deadline = Clock::now() + *t.limits.idle_timeout;
  return n;
}

// libcurl calls this once the connection stands and before it sends the request, which is the
// border between the connecting and waiting phases.
int on_connected(void* user, char*, char*, int, int) {
  static_cast<Transfer*>(user)->connected = true;
  return CURL_PREREQFUNC_OK;
}

}  // namespace

struct StreamHandle::Control {
  std::atomic<bool> cancelled{false};
  // Weak, because a handle may outlive the loop, and because a queued transfer holds its control:
  // a strong pointer would make the core own itself in a circle.
  std::weak_ptr<StreamLoop::Core> core;
};

struct StreamLoop::Core {
  CURLM* multi = nullptr;
  std::mutex mutex;
  std::vector<std::unique_ptr<Transfer>> queue;  // guarded by mutex
  bool stopping = false;                         // guarded by mutex

  ~Core() {
    if (multi) curl_multi_cleanup(multi);
  }

  // May be called from any thread. A wake that comes before the poll is not lost, as the next poll
  // then returns at once.
  void wake() { curl_multi_wakeup(multi); }

  void run();
  static void finish(Transfer& t, StreamEnd end, CURLM* multi, bool added);
};

void StreamHandle::cancel() const {
  if (!control_) return;
  // The flag is set before the wake, so the loop finds it when it comes round. If the exchange has
  // already ended, nothing reads the flag any more.
  control_->cancelled.store(true);
  if (auto core = control_->core.lock()) core->wake();
}

// The one way an exchange ends, run on the I/O thread without the mutex held. `added` tells
// whether the easy handle had joined the multi handle; if so, it must leave before it is cleaned
// up.
void StreamLoop::Core::finish(Transfer& t, StreamEnd end, CURLM* multi_handle, bool added) {
  if (added) curl_multi_remove_handle(multi_handle, t.easy);
  // Dropping the easy handle closes its connection: reuse is forbidden, so a
  // stopped or cancelled exchange hangs up on the server at once.
  curl_easy_cleanup(t.easy);
  t.easy = nullptr;
  auto sink = std::move(t.sink);
  sink->on_end(end);
}

namespace {

StreamEnd failed(Phase phase, TimeLimit limit, std::string detail) {
  return {StreamEnd::Kind::kFailed, Failure{phase, limit, std::move(detail)}};
}

StreamEnd end_of(const Transfer& t, CURLcode code) {
  // Checked before the code, because a stop by the sink reaches libcurl as a write error.
  if (t.stopped) return {StreamEnd::Kind::kStopped, std::nullopt};
  if (code == CURLE_OK) {
    if (t.head_done) return {StreamEnd::Kind::kBodyEnded, std::nullopt};
    return failed(Phase::kWaitingForHead, TimeLimit::kNone, "the exchange ended without a response head");
  }
  std::string detail = t.error_text[0] ? t.error_text : curl_easy_strerror(code);
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return failed(Phase::kForming, TimeLimit::kNone, detail);
    case CURLE_OPERATION_TIMEDOUT:
      // Only the connect time-out is left to libcurl; the other limits are ours.
      return failed(t.phase(), t.connected ? TimeLimit::kNone : TimeLimit::kConnect, detail);
    default:
      return failed(t.phase(), TimeLimit::kNone, detail);
  }
}

// The order decides which limit is named when several have passed: the head or idle limit comes
// before the total one. The head deadline stops counting once the final head is in.
std::optional<StreamEnd> overdue(const Transfer& t, Clock::time_point now) {
  if (!t.head_done && t.limits.head_deadline && now >= *t.limits.head_deadline)
    return failed(t.phase(), TimeLimit::kHead, "no response head in time");
  if (t.head_done && t.idle_deadline && now >= *t.idle_deadline)
    return failed(Phase::kReadingBody, TimeLimit::kIdle, "no data in time");
  if (t.limits.total_deadline && now >= *t.limits.total_deadline)
    return failed(t.phase(), TimeLimit::kTotal, "the exchange took too long");
  return std::nullopt;
}

// Must consider the same limits under the same conditions as overdue. A passed deadline that
// overdue ignored would make the wait 0 on each round and keep the thread spinning.
std::optional<Clock::time_point> next_deadline(const Transfer& t) {
  std::optional<Clock::time_point> next;
  auto consider = [&](const std::optional<Clock::time_point>& d) {
    if (d && (!next || *d < *next)) next = d;
  };
  if (!t.head_done) consider(t.limits.head_deadline);
  if (t.head_done) consider(t.idle_deadline);
  consider(t.limits.total_deadline);
  return next;
}

}  // namespace

void StreamLoop::Core::run() {
  std::vector<std::unique_ptr<Transfer>> active;
  // Ends the active transfers for which `decide` gives an end. The transfer leaves the list before
  // its sink is told.
  auto end_where = [&](auto&& decide) {
    for (auto it = active.begin(); it != active.end();) {
      if (auto end = decide(**it)) {
        auto owned = std::move(*it);
        it = active.erase(it);
        finish(*owned, *end, multi, true);
      } else {
        ++it;
      }
    }
  };

  for (;;) {
    std::vector<std::unique_ptr<Transfer>> incoming;
    bool stop;
    {
      std::lock_guard lock(mutex);
      // Taking the whole queue keeps the lock short and lets the sinks below be called without it,
      // so a sink may start another request.
      incoming.swap(queue);
      stop = stopping;
    }
    for (auto& t : incoming) {
      if (stop || t->cancelled->load()) {
        finish(*t, {StreamEnd::Kind::kCancelled, std::nullopt}, multi, false);
      } else if (t->forming_failure) {
        finish(*t, {StreamEnd::Kind::kFailed, t->forming_failure}, multi, false);
      } else if (curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
        finish(*t, failed(Phase::kConnecting, TimeLimit::kNone, "the transfer could not be started"), multi, false);
      } else {
        active.push_back(std::move(t));
      }
    }
    if (stop) {
      // Nothing can be queued after this last round: start checks `stopping` under the same mutex.
      end_where([](Transfer&) { return std::optional<StreamEnd>({StreamEnd::Kind::kCancelled, std::nullopt}); });
      return;
    }

    // A cancel wins over whatever the wire brought meanwhile.
    end_where([](Transfer& t) -> std::optional<StreamEnd> {
      if (t.cancelled->load()) return StreamEnd{StreamEnd::Kind::kCancelled, std::nullopt};
      return std::nullopt;
    });

    int running = 0;
    // The header, body and connect callbacks run inside this call, so a slow sink holds up the
    // other exchanges.
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      // Both values are copied out because the message becomes invalid when finish removes the
      // handle.
      const CURL* easy = msg->easy_handle;
      const CURLcode code = msg->data.result;
      end_where([&](Transfer& t) -> std::optional<StreamEnd> {
        if (t.easy != easy) return std::nullopt;
        return end_of(t, code);
      });
    }

    // Deadlines are checked after the finished transfers were taken out, so an answer completed in
    // this round wins over a limit that passed meanwhile.
    const auto now = Clock::now();
    end_where([&](Transfer& t) { return overdue(t, now); });

    // With nothing open the thread sleeps until a start or a stop wakes it.
    std::chrono::milliseconds wait = active.empty() ? std::chrono::milliseconds(60'000) : std::chrono::milliseconds(1000);
    for (const auto& t : active) {
      if (auto d = next_deadline(*t)) {
        // Rounded up so that the poll does not return just before the deadline: 250.4 ms left
        // gives a wait of 251 ms. A passed deadline gives 0, and the earliest one over all
        // transfers remains.
        auto left_ms = std::chrono::ceil<std::chrono::milliseconds>(*d - Clock::now());
        wait = std::clamp(left_ms, std::chrono::milliseconds(0), wait);
      }
    }
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
  }
}

// The thread lives in the loop object, not in the core, so the core may die on
// whichever thread lets it go last.
StreamLoop::StreamLoop(std::shared_ptr<Core> core) : core_(std::move(core)) {}

Result<std::unique_ptr<StreamLoop>> StreamLoop::create() {
  init_curl_once();
  auto core = std::make_shared<Core>();
  core->multi = curl_multi_init();
  if (!core->multi) return Error("libcurl could not make a multi handle");
  std::unique_ptr<StreamLoop> loop(new StreamLoop(core));
  // The multi handle must exist by now, as the thread uses it at once. The raw pointer holds
  // because the destructor ends the thread before the loop lets go of its core.
  auto thread = spawn_thread("tm-http", 512 * 1024, [raw = core.get()] { raw->run(); });
  if (!thread) return thread.error();
  loop->thread_ = std::make_unique<JoinableThread>(std::move(thread).value());
  return loop;
}

StreamLoop::~StreamLoop() {
  {
    std::lock_guard lock(core_->mutex);
    // Set before the wake; otherwise the thread could go round once without seeing it and sleep
    // again.
    core_->stopping = true;
  }
  core_->wake();
  thread_.reset();
}

Result<StreamHandle> StreamLoop::start(Request request, StreamLimits limits, std::shared_ptr<StreamSink> sink) {
  auto control = std::make_shared<StreamHandle::Control>();
  control->core = core_;
  auto t = std::make_unique<Transfer>();
  t->easy = curl_easy_init();
  if (!t->easy) return Error("libcurl could not make a transfer");
  t->sink = std::move(sink);
  t->control = control;
  t->cancelled = &control->cancelled;
  t->limits = limits;
  t->body = std::move(request.body);

  // A bad address or header does not fail this call. The transfer is queued with its failure, and
  // the sink hears of it on the I/O thread without anything being sent.
  if (!url_is_sendable(request.url)) t->forming_failure = Failure{Phase::kForming, TimeLimit::kNone, "not an http or https address"};
  for (const auto& h : request.headers) {
    if (!header_value_is_sendable(h.value)) {
      t->forming_failure = Failure{Phase::kForming, TimeLimit::kNone, fmt::format("header {} holds a control character", h.name)};
      break;
    }
    // "Name;" is libcurl's way of sending a header with an empty value.
    auto line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
    t->headers = curl_slist_append(t->headers, line.c_str());
  }
  // The body is sent at once; waiting for "100 Continue" only adds a round trip.
  t->headers = curl_slist_append(t->headers, "Expect:");

  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // A redirect would carry the provider's key headers to another host.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // Verbose output would print keys and bodies.
  curl_easy_setopt(e, CURLOPT_VERBOSE, 0L);
  // Keeps libcurl from using signals for its time-outs, which does not go well with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
  // Without this, a proxy's reply to CONNECT would reach on_header_line and be taken for the final
  // head.
  curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout.count()));
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error_text);
  if (request.method == "POST") {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // libcurl does not copy these bytes, which is why the body was moved into the transfer. The
    // explicit size lets it hold zero bytes.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
  } else if (request.method != "GET") {
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header_line);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body_bytes);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, on_connected);
  curl_easy_setopt(e, CURLOPT_PREREQDATA, t.get());

  {
    std::lock_guard lock(core_->mutex);
    // The transfer is dropped here without on_end, so the caller learns of it from this error
    // alone.
    if (core_->stopping) return Error("the HTTP thread has stopped");
    core_->queue.push_back(std::move(t));
  }
  core_->wake();
  return StreamHandle(std::move(control));
}

}  // namespace tessmarch::http

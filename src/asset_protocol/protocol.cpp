#include "asset_protocol/protocol.hpp"

#include <exception>
#include <mutex>
#include <utility>

#include <fmt/format.h>

#include "app_config/content_security.hpp"
#include "asset_protocol/load_media.hpp"
#include "asset_protocol/media_response.hpp"
#include "document_io/gates.hpp"
#include "platform/logging/logging.hpp"

namespace tessmarch::asset_protocol {

namespace {

AssetProtocolSettings with_defaults(AssetProtocolSettings settings) {
  if (settings.origin.empty()) settings.origin = app_config::kAppOrigin;
  return settings;
}

// One request from admission to its single reply. Whoever answers first (the read,
// or the deadline) delivers; the other finds it answered.
struct MediaCall {
  MediaCall(shell::UriRequest r, shell::UriResponder out, runtime::FairSemaphore::Permit in, std::string o)
      : request(std::move(r)), responder(std::move(out)), admission(std::move(in)), origin(std::move(o)) {}

  shell::UriRequest request;
  shell::UriResponder responder;
  runtime::FairSemaphore::Permit admission;
  std::string origin;

  std::mutex mutex;
  bool answered = false;
  std::shared_ptr<runtime::FairSemaphore::Ticket> ticket;  // its place in the read gate's line
  runtime::DeadlineTimer::Id deadline = 0;

  bool claim() {
    std::lock_guard lock(mutex);
    return !std::exchange(answered, true);
  }
  // Held until the reply is out, so at most the admitted number are in progress.
  void deliver(shell::UriResponse reply) {
    responder.respond(std::move(reply));
    admission.release();
  }
  void give_up(const std::string& why) {
    logging::logger(kLogTarget)->warn(fmt::runtime(kMediaRequestDidNotFinish), request.uri, why);
    deliver(media_unavailable_response(origin, 504));
  }
};

using Call = std::shared_ptr<MediaCall>;

// A read job that ends hands its gate permit to the next request in line; that
// request then runs on the same blocking thread, without a hand-off.
struct NextRead {
  Call call;
  std::optional<runtime::FairSemaphore::Permit> permit;
};
thread_local NextRead* t_next_read = nullptr;

// The gate permit is given back as soon as the file work is done, before the
// reply: the next request in line is then known to run on this thread, or the
// thread is free for the request its reply brings.
void read_and_answer(AssetProtocol& protocol, runtime::ThreadPool& pool, const shell::AccessScope& scope,
                     MediaCall& call, runtime::FairSemaphore::Permit permit) {
  {
    // Answered at its deadline already: no file work for nobody.
    std::lock_guard lock(call.mutex);
    if (call.answered) return;
  }
  std::optional<shell::UriResponse> reply;
  std::string failure;
  try {
    reply = load_media_response(call.request, protocol.origin(), scope, protocol.files());
  } catch (const std::exception& e) {
    failure = fmt::format(fmt::runtime(document_io::kReadFailed), e.what());
  } catch (...) {
    failure = fmt::format(fmt::runtime(document_io::kReadFailed), "unknown failure");
  }
  permit.release();
  if (!call.claim()) return;  // the deadline passed while reading; the reply is dropped
  protocol.deadlines().cancel(call.deadline);
  if (!t_next_read->call) pool.announce_idle();
  if (reply) {
    call.deliver(std::move(*reply));
  } else {
    call.give_up(failure);
  }
}

void start_read(const std::shared_ptr<AssetProtocol>& protocol, runtime::Runtime& rt,
                const shell::AccessScope& scope, Call call, runtime::FairSemaphore::Permit permit);

// The blocking job: the permit it was started with belongs to it until the read
// ends, whatever became of the request meanwhile.
void run_reads(const std::shared_ptr<AssetProtocol>& protocol, runtime::ThreadPool& pool,
               const shell::AccessScope& scope, Call call, runtime::FairSemaphore::Permit permit) {
  for (;;) {
    NextRead next;
    t_next_read = &next;
    read_and_answer(*protocol, pool, scope, *call, std::move(permit));
    call.reset();
    t_next_read = nullptr;
    if (!next.call) return;
    call = std::move(next.call);
    permit = std::move(*next.permit);
  }
}

void start_read(const std::shared_ptr<AssetProtocol>& protocol, runtime::Runtime& rt,
                const shell::AccessScope& scope, Call call, runtime::FairSemaphore::Permit permit) {
  if (t_next_read && !t_next_read->call) {
    t_next_read->call = std::move(call);
    t_next_read->permit = std::move(permit);
    return;
  }
  // The pool takes copyable work; the permit travels behind a shared pointer.
  auto held = std::make_shared<runtime::FairSemaphore::Permit>(std::move(permit));
  auto& pool = rt.blocking();
  pool.post([protocol, &pool, &scope, call = std::move(call), held]() mutable {
    run_reads(protocol, pool, scope, std::move(call), std::move(*held));
  });
}

}  // namespace

AssetProtocol::AssetProtocol(AssetProtocolSettings settings)
    : settings_(with_defaults(std::move(settings))),
      files_(settings_.files ? settings_.files : &files::real_file_system()),
      admission_(settings_.admission_permits),
      reads_(settings_.read_permits) {}

void serve_media_request(const std::shared_ptr<AssetProtocol>& protocol, runtime::Runtime& rt,
                         const shell::AccessScope& scope, shell::UriRequest request, shell::UriResponder responder,
                         std::optional<runtime::FairSemaphore::Permit> admission) {
  if (!admission) return responder.respond(media_unavailable_response(protocol->origin(), 503));

  auto call = std::make_shared<MediaCall>(std::move(request), std::move(responder), std::move(*admission),
                                          protocol->origin());
  // One deadline for the wait in line and the read. The timer holds the request
  // weakly: one that is answered and gone needs nothing more.
  auto* reads = &protocol->reads();
  const auto deadline = runtime::DeadlineTimer::Clock::now() + protocol->deadline();
  call->deadline = protocol->deadlines().at(deadline, [reads, weak = std::weak_ptr<MediaCall>(call)] {
    auto late = weak.lock();
    if (!late) return;
    bool still_in_line;
    {
      std::lock_guard lock(late->mutex);
      if (late->answered) return;
      late->answered = true;
      still_in_line = late->ticket && reads->cancel(late->ticket);
    }
    late->give_up(still_in_line ? document_io::kReadsStillWaiting : document_io::kReadTimedOut);
  });
  auto ticket = reads->acquire_async([protocol, &rt, &scope, call](runtime::FairSemaphore::Permit permit) {
    start_read(protocol, rt, scope, call, std::move(permit));
  });
  std::lock_guard lock(call->mutex);
  call->ticket = std::move(ticket);
}

void handle_asset_protocol_request(const std::shared_ptr<AssetProtocol>& protocol, shell::AppHandle& app,
                                   shell::UriRequest request, shell::UriResponder responder) {
  const auto& scope = app.shell().access_scopes().asset_protocol();
  auto admission = protocol->admission().try_acquire();
  // Never waits: a request either joins the read gate's line or is turned away.
  serve_media_request(protocol, app.runtime(), scope, std::move(request), std::move(responder),
                      std::move(admission));
}

void register_asset_protocol(shell::ShellBuilder& builder, AssetProtocolSettings settings) {
  auto protocol = std::make_shared<AssetProtocol>(std::move(settings));
  builder.register_async_uri_scheme(kSchemeName,
                                    [protocol](shell::AppHandle& app, shell::UriRequest request,
                                               shell::UriResponder responder) {
                                      handle_asset_protocol_request(protocol, app, std::move(request),
                                                                    std::move(responder));
                                    });
}

}  // namespace tessmarch::asset_protocol

#include "asset_protocol/protocol.hpp"

#include <exception>
#include <future>
#include <utility>
#include <variant>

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

// The gate text when the wait or the read could not finish, or the reply.
std::variant<shell::UriResponse, std::string> load_under_gate(const std::shared_ptr<AssetProtocol>& protocol,
                                                              runtime::Runtime& rt, const shell::AccessScope& scope,
                                                              const shell::UriRequest& request) {
  const auto deadline = runtime::FairSemaphore::Clock::now() + protocol->deadline();
  auto permit = protocol->reads().acquire_until(deadline);
  if (!permit) return std::string(document_io::kReadsStillWaiting);

  // The job owns its permit and what it reads from: a read still hanging after the
  // deadline keeps the gate busy until the file system answers, and nothing else.
  auto handle = rt.spawn_blocking([protocol, &scope, request, permit = std::move(*permit)]() mutable {
    auto held = std::move(permit);
    return load_media_response(request, protocol->origin(), scope, protocol->files());
  });
  if (!runtime::wait_until(handle, deadline)) return std::string(document_io::kReadTimedOut);
  try {
    return handle.get();
  } catch (const std::exception& e) {
    return fmt::format(fmt::runtime(document_io::kReadFailed), e.what());
  } catch (...) {
    return fmt::format(fmt::runtime(document_io::kReadFailed), "unknown failure");
  }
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

  std::variant<shell::UriResponse, std::string> outcome;
  try {
    outcome = load_under_gate(protocol, rt, scope, request);
  } catch (const std::exception& e) {
    // Starting the read failed (no thread, no memory): still exactly one reply.
    outcome = fmt::format(fmt::runtime(document_io::kReadFailed), e.what());
  }
  if (auto* text = std::get_if<std::string>(&outcome)) {
    logging::logger(kLogTarget)->warn(fmt::runtime(kMediaRequestDidNotFinish), request.uri, *text);
    responder.respond(media_unavailable_response(protocol->origin(), 504));
  } else {
    responder.respond(std::move(std::get<shell::UriResponse>(outcome)));
  }
  // Held until the reply is out, so at most the admitted number are in progress.
  admission->release();
}

void handle_asset_protocol_request(const std::shared_ptr<AssetProtocol>& protocol, shell::AppHandle& app,
                                   shell::UriRequest request, shell::UriResponder responder) {
  const auto& scope = app.shell().access_scopes().asset_protocol();
  auto admission = protocol->admission().try_acquire();
  auto* rt = &app.runtime();
  // The pool takes copyable work; the request travels behind a shared pointer.
  struct Call {
    shell::UriRequest request;
    shell::UriResponder responder;
    std::optional<runtime::FairSemaphore::Permit> admission;
  };
  auto call = std::make_shared<Call>(Call{std::move(request), std::move(responder), std::move(admission)});
  rt->workers().post([protocol, rt, &scope, call] {
    serve_media_request(protocol, *rt, scope, std::move(call->request), std::move(call->responder),
                        std::move(call->admission));
  });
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

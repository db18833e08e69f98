// A command is declared once: an Args struct with `decode(const ArgReader&, Args&)`,
// a body `Result<ordered_json>(CommandContext&, const Args&)`, and one table line made with
// sync_command or async_command.
#pragma once

#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/command_args.hpp"
#include "app/command_context.hpp"
#include "platform/shell/app_handle.hpp"
#include "platform/shell/invoke.hpp"

namespace tessmarch::app {

enum class CommandKind { kSync, kAsync };

struct NoArgs {};
inline void decode(const ArgReader&, NoArgs&) {}

// Runs one call to its end and answers it through its responder.
using CommandRunner = std::function<void(shell::AppHandle, shell::Invoke)>;

struct CommandEntry {
  std::string_view name;
  CommandKind kind;
  CommandRunner run;
};

namespace detail {

void report_command_failure(shell::Invoke& call, std::string_view what);

// Decodes, runs and answers; any exception becomes an error answer and a log line.
template <class Args, class Body>
void run_command(shell::AppHandle app, shell::Invoke& call, const Body& body) {
  try {
    Args args{};
    decode(ArgReader(call.command, call.payload, call.window_label.value_or("")), args);
    CommandContext ctx(app, call.command, call.window_label);
    call.responder.answer(body(ctx, args));
  } catch (const ArgError& e) {
    call.responder.reject(e.error);
  } catch (const std::exception& e) {
    report_command_failure(call, e.what());
  } catch (...) {
    report_command_failure(call, "unknown exception");
  }
}

// As run_command, for a body that answers later through the responder it takes.
// If the body throws before taking it, the call is answered here.
template <class Args, class Body>
void run_deferred_command(shell::AppHandle app, shell::Invoke& call, const Body& body) {
  try {
    Args args{};
    decode(ArgReader(call.command, call.payload, call.window_label.value_or("")), args);
    CommandContext ctx(app, call.command, call.window_label);
    body(ctx, std::move(args), call.responder);
  } catch (const ArgError& e) {
    call.responder.reject(e.error);
  } catch (const std::exception& e) {
    report_command_failure(call, e.what());
  } catch (...) {
    report_command_failure(call, "unknown exception");
  }
}

}  // namespace detail

template <class Args>
CommandEntry sync_command(std::string_view name,
                          Result<nlohmann::ordered_json> (*body)(CommandContext&, const Args&)) {
  return {name, CommandKind::kSync,
          [body](shell::AppHandle app, shell::Invoke call) { detail::run_command<Args>(app, call, body); }};
}

// The body runs as a task on the worker pool; its file work goes to the blocking
// pool. The call is answered when the body returns.
template <class Args>
CommandEntry async_command(std::string_view name,
                           Result<nlohmann::ordered_json> (*body)(CommandContext&, const Args&)) {
  return {name, CommandKind::kAsync, [body](shell::AppHandle app, shell::Invoke call) {
            auto owned = std::make_shared<shell::Invoke>(std::move(call));
            app.runtime().workers().post([app, owned, body] { detail::run_command<Args>(app, *owned, body); });
          }};
}

// A command whose work outlives its handler: the body reads its arguments, hands
// its work on (to the blocking pool, a shell callback, or a stream) and answers the
// call once that work ends, so neither a worker nor the main loop waits meanwhile.
// An asynchronous one starts on the worker pool; a synchronous one on the main
// thread. A responder dropped unanswered still answers an error.
template <class Args>
CommandEntry deferred_command(std::string_view name, void (*body)(CommandContext&, Args&&, shell::Responder&),
                              CommandKind kind = CommandKind::kAsync) {
  if (kind == CommandKind::kSync) {
    return {name, CommandKind::kSync, [body](shell::AppHandle app, shell::Invoke call) {
              detail::run_deferred_command<Args>(app, call, body);
            }};
  }
  return {name, CommandKind::kAsync, [body](shell::AppHandle app, shell::Invoke call) {
            auto owned = std::make_shared<shell::Invoke>(std::move(call));
            app.runtime().workers().post(
                [app, owned, body] { detail::run_deferred_command<Args>(app, *owned, body); });
          }};
}

}  // namespace tessmarch::app

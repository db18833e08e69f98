/*
 * Logs a failed command and rejects its call with the same text, so the log and the answer agree.
 */
#include "app/command.hpp"

#include <fmt/format.h>

#include "platform/logging/logging.hpp"

namespace tessmarch::app::detail {

void report_command_failure(shell::Invoke& call, std::string_view what) {
  logging::logger("app_lib")->error("command {} failed: {}", call.command, what);
  call.responder.reject(Error(fmt::format("command {} failed: {}", call.command, what)));
}

}  // namespace tessmarch::app::detail

/*
 * Looks up the call's command name in a table and moves the call into the entry found; an unknown
 * name leaves it untouched.
 */
#include "app/dispatcher.hpp"

namespace tessmarch::app {

bool invoke_handler(const CommandTable& table, shell::AppHandle& app, shell::Invoke& call) {
  const auto* entry = table.find(call.command);
  if (!entry) return false;
  entry->run(app, std::move(call));
  return true;
}

bool invoke_handler(shell::AppHandle& app, shell::Invoke& call) {
  return invoke_handler(command_table(), app, call);
}

}  // namespace tessmarch::app

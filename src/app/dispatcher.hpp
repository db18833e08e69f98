// The one command handler the shell calls for every call that passed its
// permission check.
#pragma once

#include "app/command_table.hpp"
#include "platform/shell/app_handle.hpp"
#include "platform/shell/invoke.hpp"

namespace tessmarch::app {

// Main thread. Returns false only for an unknown name (the shell then answers
// "Command {} not found"); otherwise the call is answered exactly once, at once
// for a sync command, later from a task for an async one.
bool invoke_handler(const CommandTable& table, shell::AppHandle& app, shell::Invoke& call);
bool invoke_handler(shell::AppHandle& app, shell::Invoke& call);

}  // namespace tessmarch::app

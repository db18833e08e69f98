// The program's start-up: context, managed states, handlers, facilities, then the
// event loop.
#pragma once

#include "platform/result.hpp"
#include "platform/shell/shell_builder.hpp"

namespace tessmarch::app {

// Registers everything with the builder, in start-up order.
void configure_shell(shell::ShellBuilder& builder);

// Builds the context on an 8 MiB thread, configures and builds the shell, runs its
// event loop; answers the exit code.
int run(shell::ShellBuilder& builder, shell::EmbeddedFiles embedded);

// The start-up hook: scroll monitor, recent documents, Window menu, logging last.
Result<void> setup_app(shell::AppHandle& app);

}  // namespace tessmarch::app

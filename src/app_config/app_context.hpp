// The configuration compiled into the program: identity, windows, security.
#pragma once

#include "app_config/identity.hpp"
#include "platform/shell/app_context.hpp"

namespace tessmarch::app_config {

// The windows of config/windows.json are created at start-up; the interface
// opens every other one. Built once at start-up, on a thread of its own, from the compiled-in
// configuration and the embedded files that start-up hands over. Reads no file.
shell::AppContext build_app_context(shell::EmbeddedFiles embedded);

}  // namespace tessmarch::app_config

// The configuration compiled into the program: identity, windows, security.
#pragma once

#include "platform/shell/app_context.hpp"

namespace tessmarch::app_config {

inline constexpr char kIdentifier[] = "com.vantrequill.tessmarch";
inline constexpr char kProductName[] = "VantreQuill-Tessmarch";
inline constexpr char kVersion[] = "0.1.1";

// Built once at start-up, on a thread of its own.
shell::AppContext build_app_context(shell::EmbeddedFiles embedded);

}  // namespace tessmarch::app_config

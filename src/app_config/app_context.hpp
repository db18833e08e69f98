// The configuration compiled into the program: identity, windows, security.
#pragma once

#include "platform/shell/app_context.hpp"

namespace tessmarch::app_config {

inline constexpr char kIdentifier[] = "com.vantrequill.tessmarch";
inline constexpr char kProductName[] = "VantreQuill-Tessmarch";
inline constexpr char kVersion[] = "0.1.1";
// The name the menus and the About dialog show.
inline constexpr char kApplicationName[] = "VantreQuill:Tessmarch";
inline constexpr char kCopyrightNotice[] = "Copyright \u00A9 VantreQuill";

// The one window defined statically; the interface opens every other one.
inline constexpr char kMainWindowLabel[] = "main";
inline constexpr char kMainWindowTitle[] = "VantreQuill:Tessmarch";
inline constexpr char kMainWindowPage[] = "index.html";
inline constexpr double kMainWindowWidth = 1280;
inline constexpr double kMainWindowHeight = 820;
inline constexpr double kMainWindowMinWidth = 375;
inline constexpr double kMainWindowMinHeight = 600;

// Built once at start-up, on a thread of its own, from these constants and the
// embedded files that start-up hands over. Reads no file.
shell::AppContext build_app_context(shell::EmbeddedFiles embedded);

}  // namespace tessmarch::app_config

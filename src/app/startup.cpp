/*
 * Brings the program up in a fixed order: a separate thread builds the context and is joined, the
 * builder receives states and handlers, then the shell is built and its event loop runs. A failure
 * before the loop goes to stderr and gives a non-zero exit code. setup_app is handed to the
 * builder as a hook, not called here.
 */
#include "app/startup.hpp"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "ai/limits.hpp"
#include "app/dispatcher.hpp"
#include "app/run_events.hpp"
#include "app/session_exit_prompt_state.hpp"
#include "app/window_menu.hpp"
#include "app_config/app_context.hpp"
#include "asset_access/project_scope_state.hpp"
#include "asset_protocol/protocol.hpp"
#include "audio/audio_state.hpp"
#include "document_io/recent_documents.hpp"
#include "play_preferences/play_preferences.hpp"
#include "platform/logging/logging.hpp"
#include "platform/paths.hpp"
#include "platform/thread.hpp"
#include "scroll_input/scroll_monitor.hpp"

namespace tessmarch::app {

namespace {
constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;
}

void configure_shell(shell::ShellBuilder& builder) {
  // States are looked up by type later: on_window_event asks for SessionExitPromptState and
  // AudioState, so both must be registered here.
  builder.manage(std::make_shared<play_preferences::PlayPreferences>());
  builder.manage(std::make_shared<SessionExitPromptState>());
  builder.manage(std::make_shared<asset_access::ProjectScopeState>());
  builder.manage(std::make_shared<audio::AudioState>());
  builder.manage(std::make_shared<ai::LimitsState>());

  asset_protocol::register_asset_protocol(builder);

  builder.menu(build_app_menu);
  builder.on_menu_event(on_menu_event);
  builder.on_window_event(on_window_event);

  builder.add_facility(shell::Facility::kFileAccess);
  builder.add_facility(shell::Facility::kDialogs);
  builder.add_facility(shell::Facility::kClipboard);

  builder.invoke_handler([](shell::AppHandle& app, shell::Invoke& call) { return invoke_handler(app, call); });
  builder.setup(setup_app);
}

Result<void> setup_app(shell::AppHandle& app) {
  scroll_input::install_scroll_monitor(app);
  document_io::restore_recent_document_scopes(app);
  (void)rebuild_window_menu(app);

  auto folder = paths::app_log_dir(app_config::kIdentifier);
  // Without a log folder the hook answers an error, although the scroll monitor, the document
  // scopes and the Window menu have been handled by then.
  if (!folder) return folder.error();
  logging::LogSettings settings;
  settings.folder = *folder;
  settings.file_stem = app_config::kProductName;
  return logging::install(settings);
}

int run(shell::ShellBuilder& builder, shell::EmbeddedFiles embedded) {
  std::optional<shell::AppContext> context;
  bool panicked = false;
  {
    // The job borrows `context`, `panicked` and `embedded` by reference, so they must outlive the
    // thread, and the results are read only after the inner block has ended.
    auto thread = spawn_thread("app-context", kContextStackBytes, [&] {
      // No exception may leave the thread's function; the flag carries the failure to the check
      // after the join.
      try {
        context = app_config::build_app_context(std::move(embedded));
      } catch (...) {
        panicked = true;
      }
    });
    if (!thread) {
      std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", thread.error().message.c_str());
      return EXIT_FAILURE;
    }
  }  // joined here
  if (panicked || !context) {
    std::fprintf(stderr, "the generated application context panicked during creation\n");
    return 101;
  }

  configure_shell(builder);
  auto app = builder.build(std::move(*context));
  if (!app) {
    std::fprintf(stderr, "error while building the application: %s\n", app.error().message.c_str());
    return EXIT_FAILURE;
  }
  return (*app)->run(on_run_event);
}

}  // namespace tessmarch::app

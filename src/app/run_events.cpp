#include "app/run_events.hpp"

#include "app/session_exit_prompt_state.hpp"
#include "app/window_menu.hpp"
#include "audio/audio_state.hpp"
#include "platform/logging/logging.hpp"

namespace tessmarch::app {

void on_run_event(shell::AppHandle& app, shell::RunEvent& event) {
  if (event.kind() != shell::RunEvent::Kind::kExitRequested || event.exit_code()) return;
  // Without a window there is no menu bar on this desktop that could bring one
  // back, so a vetoed exit would leave a process the user cannot reach.
  if (app.shell().windows().empty()) return;
  event.prevent_exit();
  (void)app.shell().emit_to_all(kNativeQuitEvent, nullptr);
}

void on_window_event(shell::AppHandle& app, const shell::WindowEvent& event) {
  if (event.kind != shell::WindowEvent::Kind::kDestroyed) return;
  // Play-mode windows ("play", "play-<parent>") own the cues that are sounding.
  if (event.label.size() >= 4 && event.label.starts_with("play")) {
    auto& audio = app.state<audio::AudioState>();
    for (const char* handle : {"music", "sound", "voice"}) (void)audio.send(audio::Stop{handle, 0});
  }
  // A window that held the session-exit lease cannot answer for it any more: the window it
  // refused may claim again at once rather than wait out the 15 seconds.
  if (auto released = app.state<SessionExitPromptState>().release(event.label); !released)
    logging::logger("app_lib")->warn("Failed to release the session-exit lease of {}: {}", event.label,
                                     released.error().message);
  if (auto rebuilt = rebuild_window_menu(app); !rebuilt)
    logging::logger("app_lib")->warn("Failed to rebuild Window menu after close: {}", rebuilt.error().message);
}

}  // namespace tessmarch::app

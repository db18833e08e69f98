/*
 * Carries out audio commands against one output, with a table from handle to sink and a separate
 * list of sinks fading out. Handling a command first checks for a lost device, which empties both
 * and lets the next Play open another. A Stop with a fade-out moves an audible sink from the table
 * to the list, so its handle is free at once, and step_fades lowers its volume until it is
 * dropped. Pause, Resume, SetVolume, Seek and Stop ignore an unknown handle, while Status still
 * answers, with both flags false.
 */
#include "audio/engine.hpp"

#include <fmt/format.h>

#include "platform/logging/logging.hpp"

namespace tessmarch::audio {

namespace {
// Joins the lambdas into one callable with an overload for each command kind, so a kind added to
// the variant with no matching branch fails to compile.
template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;
}  // namespace

void Engine::handle(AudioCommand& command) {
  forget_lost_output();
  std::visit(Overloaded{
                 [&](Play& c) { play(c); },
                 [&](Stop& c) { stop(c); },
                 [&](StopAll&) { stop_all(); },
                 [&](Pause& c) {
                   if (auto* sink = find(c.handle)) sink->set_paused(true);
                 },
                 [&](Resume& c) {
                   if (auto* sink = find(c.handle)) sink->set_paused(false);
                 },
                 [&](SetVolume& c) {
                   if (auto* sink = find(c.handle)) sink->set_volume(c.volume);
                 },
                 [&](Seek& c) {
                   // A sink in the table implies an open output, because the table is emptied
                   // whenever the output is reset.
                   if (auto* sink = find(c.handle)) output_->seek(*sink, c.position_ms);
                 },
                 [&](Status& c) {
                   TrackFlags flags;
                   if (auto* sink = find(c.handle)) {
                     flags.paused = sink->paused();
                     flags.playing = sink->has_sound() && !flags.paused;
                   }
                   if (c.reply) c.reply->send(flags);
                 },
             },
             command);
}

Sink* Engine::find(const std::string& handle) {
  auto it = tracks_.find(handle);
  return it == tracks_.end() ? nullptr : it->second.get();
}

// A device that went away takes its tracks with it: reporting them as playing
// would leave cues silent, and the next Play should open a device again.
void Engine::forget_lost_output() {
  if (!output_ || !output_->lost()) return;
  logging::logger("tessmarch::audio")->warn("audio: the output device went away; its tracks were stopped");
  tracks_.clear();
  fades_.clear();
  output_.reset();
}

void Engine::play(Play& c) {
  auto answer = [&](Result<std::optional<std::uint64_t>> result) {
    if (c.reply) c.reply->send(std::move(result));
  };
  // A track stays in the table when its sound ends, so each Play first clears out the ended ones.
  // Until then a Seek can still bring such a track back by its handle.
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    if (it->second->has_sound()) {
      ++it;
      continue;
    }
    if (output_) output_->drop(it->second);
    it = tracks_.erase(it);
  }
  if (!output_) {
    auto opened = opener_();
    if (!opened) {
      auto text = fmt::format("audio output unavailable: {}", opened.error().message);
      logging::logger("tessmarch::audio")->error("audio: {}", text);
      return answer(Error(text));
    }
    output_ = std::move(*opened);
  }
  // Opened before the handle's old track is touched, so a file that fails to open leaves that
  // track playing.
  auto source = CueSource::open(c.path, c.looped, c.fade_in_ms);
  if (!source) return answer(source.error());
  auto duration = (*source)->duration_ms();
  auto& slot = tracks_[c.handle];
  // The handle's old track stops without a fade, before the new one sounds; one
  // already fading out is no longer in the table and keeps fading under it.
  if (slot) output_->drop(slot);
  slot = output_->add(std::move(*source), c.volume);
  answer(duration);
}

void Engine::stop(const Stop& c) {
  auto it = tracks_.find(c.handle);
  if (it == tracks_.end()) return;
  auto sink = std::move(it->second);
  tracks_.erase(it);
  // A paused or ended sink makes no sound to fade, so it is dropped at once. Requiring a length
  // above zero also keeps the division in step_fades from having a zero divisor.
  if (c.fade_out_ms > 0 && sink->has_sound() && !sink->paused()) {
    fades_.push_back({std::chrono::steady_clock::now(), std::chrono::milliseconds(c.fade_out_ms), sink,
                      sink->volume()});
  } else {
    output_->drop(sink);
  }
}

void Engine::stop_all() {
  for (auto& [handle, sink] : tracks_) output_->drop(sink);
  tracks_.clear();
  for (auto& fade : fades_) output_->drop(fade.sink);
  fades_.clear();
}

void Engine::step_fades() {
  auto now = std::chrono::steady_clock::now();
  std::erase_if(fades_, [&](Fade& fade) {
    float elapsed = now < fade.start ? 0.0f : std::chrono::duration<float>(now - fade.start).count();
    float duration = std::chrono::duration<float>(fade.duration).count();
    float t = elapsed / duration;
    if (t >= 1.0f || !fade.sink->has_sound()) {
      output_->drop(fade.sink);
      return true;
    }
    // Worked out from the starting volume and the clock, not from the last step, so uneven
    // wake-ups do not bend the line: 250 ms into a 1000 ms fade from 0.8, t is 0.25 and the volume
    // 0.6.
    fade.sink->set_volume((1.0f - t) * fade.start_volume);
    return false;
  });
}

// Runs when the audio thread's loop ends and again from the destructor, where the missing output
// makes it return at once.
void Engine::shutdown() {
  if (!output_) return;
  stop_all();
  output_.reset();
}

}  // namespace tessmarch::audio

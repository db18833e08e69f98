// What the audio thread owns: the output (opened by the first Play), the table of
// addressable tracks and the list of tracks fading out. Only the audio thread
// calls it; nothing in it is locked.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_command.hpp"
#include "audio/output.hpp"

namespace tessmarch::audio {

using OutputOpener = std::function<Result<std::unique_ptr<Output>>()>;

class Engine {
 public:
  explicit Engine(OutputOpener opener = &Output::open) : opener_(std::move(opener)) {}
  ~Engine() { shutdown(); }

  void handle(AudioCommand& command);
  bool fading() const { return !fades_.empty(); }
  // One step of every fade: volume set along its line, finished fades dropped.
  void step_fades();
  void shutdown();

 private:
  struct Fade {
    std::chrono::steady_clock::time_point start;
    std::chrono::milliseconds duration;
    std::shared_ptr<Sink> sink;
    float start_volume;
  };

  void play(Play& play);
  void stop(const Stop& stop);
  void stop_all();
  void forget_lost_output();
  Sink* find(const std::string& handle);

  OutputOpener opener_;
  std::unique_ptr<Output> output_;
  std::map<std::string, std::shared_ptr<Sink>> tracks_;
  std::vector<Fade> fades_;
};

}  // namespace tessmarch::audio

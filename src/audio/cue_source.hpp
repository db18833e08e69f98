// One sound file decoded as it plays: frames are read from the file on demand, a
// looped cue seeks back to its start instead of keeping decoded audio, and a fade-in
// ramps the first stretch of playback once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/result.hpp"

typedef struct sf_private_tag SNDFILE;

namespace tessmarch::audio {

class CueSource {
 public:
  // Opens a regular file without ever waiting on it (a pipe or device is refused
  // before any read), then probes its format. Errors: "open {path}: {reason}",
  // "decode {path}: {reason}".
  static Result<std::unique_ptr<CueSource>> open(const std::string& path, bool looped, std::uint64_t fade_in_ms);
  ~CueSource();
  CueSource(const CueSource&) = delete;
  CueSource& operator=(const CueSource&) = delete;

  int channels() const { return channels_; }
  int rate() const { return rate_; }
  // One pass, whether looped or not.
  std::optional<std::uint64_t> duration_ms() const { return duration_ms_; }

  // Fills up to `frames` interleaved frames at the file's rate and channel count;
  // fewer only at the end of a cue that does not loop (0 once it has ended).
  std::size_t read(float* out, std::size_t frames);
  bool seek_ms(std::uint64_t position_ms);

 private:
  CueSource() = default;

  int fd_ = -1;
  SNDFILE* file_ = nullptr;
  int channels_ = 0;
  int rate_ = 0;
  bool looped_ = false;
  std::optional<std::uint64_t> duration_ms_;
  std::uint64_t ramp_frames_ = 0;
  std::uint64_t played_frames_ = 0;
};

}  // namespace tessmarch::audio

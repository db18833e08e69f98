/*
 * Opens a sound file through libsndfile and hands out its frames as floats. The descriptor is
 * checked before the decoder sees it, and a failure closes whatever was opened so far; on success
 * the object owns both the decoder handle and the descriptor. Reading advances the decoder, wraps
 * a looped cue, and applies a fade-in counted in frames delivered since opening, so neither a wrap
 * nor a seek starts the ramp again.
 */
#include "audio/cue_source.hpp"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <fmt/format.h>

#include "platform/files/file_system.hpp"

namespace tessmarch::audio {

namespace {

std::optional<std::uint64_t> length_ms(const SF_INFO& info) {
  if (info.samplerate <= 0 || info.frames <= 0 || info.frames == SF_COUNT_MAX) return std::nullopt;
  auto frames = static_cast<std::uint64_t>(info.frames);
  auto rate = static_cast<std::uint64_t>(info.samplerate);
  // Splitting off whole seconds keeps the products small: 66150 frames at 44100 Hz give 1 * 1000 +
  // 22050 * 1000 / 44100 = 1500 ms.
  return frames / rate * 1000 + frames % rate * 1000 / rate;
}

}  // namespace

Result<std::unique_ptr<CueSource>> CueSource::open(const std::string& path, bool looped, std::uint64_t fade_in_ms) {
  // Non-blocking, so a FIFO cannot hold the audio thread (and its waiting caller)
  // until a writer appears; only regular files are read at all.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Error(fmt::format("open {}: {}", path, files::io_error(errno).message));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Read before close, which may change errno.
    auto reason = files::io_error(errno).message;
    ::close(fd);
    return Error(fmt::format("open {}: {}", path, reason));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Error(fmt::format("open {}: not a regular file", path));
  }
  if (int flags = ::fcntl(fd, F_GETFL); flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

  SF_INFO info{};
  // SF_FALSE leaves the descriptor with this code, so the failure paths and the destructor close
  // it themselves, after the decoder.
  SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
  if (!file) {
    std::string reason = sf_strerror(nullptr);
    ::close(fd);
    return Error(fmt::format("decode {}: {}", path, reason));
  }
  if (info.channels <= 0 || info.samplerate <= 0) {
    sf_close(file);
    ::close(fd);
    return Error(fmt::format("decode {}: the file has no audio stream", path));
  }
  std::unique_ptr<CueSource> source(new CueSource());
  source->fd_ = fd;
  source->file_ = file;
  source->channels_ = info.channels;
  source->rate_ = info.samplerate;
  source->looped_ = looped;
  source->duration_ms_ = length_ms(info);
  source->ramp_frames_ = fade_in_ms * static_cast<std::uint64_t>(info.samplerate) / 1000;
  return source;
}

CueSource::~CueSource() {
  if (file_) sf_close(file_);
  if (fd_ >= 0) ::close(fd_);
}

std::size_t CueSource::read(float* out, std::size_t frames) {
  std::size_t filled = 0;
  bool rewound = false;
  while (filled < frames) {
    auto want = static_cast<sf_count_t>(frames - filled);
    auto got = sf_readf_float(file_, out + filled * static_cast<std::size_t>(channels_), want);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
      // Frames since the last rewind permit another, so a looped cue shorter than the request can
      // wrap several times in one call.
      rewound = false;
      continue;
    }
    // A file that yields nothing right after a rewind would spin forever.
    if (!looped_ || rewound || sf_seek(file_, 0, SEEK_SET) < 0) break;
    rewound = true;
  }
  if (played_frames_ < ramp_frames_) {
    auto ch = static_cast<std::size_t>(channels_);
    for (std::size_t i = 0; i < filled && played_frames_ + i < ramp_frames_; ++i) {
      // The first frame is silent and the gain climbs evenly: with a ramp of 22050 frames, frame
      // 11025 is scaled by 0.5.
      float gain = static_cast<float>(played_frames_ + i) / static_cast<float>(ramp_frames_);
      for (std::size_t c = 0; c < ch; ++c) out[i * ch + c] *= gain;
    }
  }
  played_frames_ += filled;
  return filled;
}

bool CueSource::seek_ms(std::uint64_t position_ms) {
  auto rate = static_cast<std::uint64_t>(rate_);
  // Whole seconds and the rest are converted apart: 2250 ms at 48000 Hz is 2 * 48000 + 250 * 48000
  // / 1000 = frame 108000.
  auto frame = position_ms / 1000 * rate + position_ms % 1000 * rate / 1000;
  return sf_seek(file_, static_cast<sf_count_t>(frame), SEEK_SET) >= 0;
}

}  // namespace tessmarch::audio

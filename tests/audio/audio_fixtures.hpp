// Sound files written by the tests and the mix that SDL's disk driver records.
#pragma once

#include <sndfile.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tessmarch::audio::testing {

inline constexpr int kRate = 48000;

// A stereo float WAV at the device's rate whose every frame holds value(frame).
inline std::filesystem::path write_wav(const std::filesystem::path& path, double seconds,
                                       const std::function<float(std::size_t)>& value, int rate = kRate,
                                       int channels = 2) {
  std::filesystem::create_directories(path.parent_path());
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
  auto frames = static_cast<std::size_t>(seconds * rate);
  std::vector<float> data(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) data[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = value(i);
  sf_writef_float(file, data.data(), static_cast<sf_count_t>(frames));
  sf_close(file);
  return path;
}

inline std::filesystem::path write_constant(const std::filesystem::path& path, double seconds, float level) {
  return write_wav(path, seconds, [level](std::size_t) { return level; });
}

// Points SDL at its disk driver, which writes the mix in real time to a file.
class MixCapture {
 public:
  explicit MixCapture(std::filesystem::path file) : file_(std::move(file)) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  }
  // The left channel of what was written; read once the output is closed.
  std::vector<float> left() const {
    std::ifstream in(file_, std::ios::binary);
    std::vector<float> frames;
    float pair[2];
    while (in.read(reinterpret_cast<char*>(pair), sizeof pair)) frames.push_back(pair[0]);
    return frames;
  }

 private:
  std::filesystem::path file_;
};

inline void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Waits for a condition that the audio thread brings about, without a fixed sleep.
inline bool eventually(const std::function<bool()>& condition, int timeout_ms = 10000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    sleep_ms(5);
  }
  return condition();
}

// Index of the first frame at or after `from` whose level satisfies `test`, or npos.
inline std::size_t find_frame(const std::vector<float>& mix, std::size_t from, const std::function<bool(float)>& test) {
  for (std::size_t i = from; i < mix.size(); ++i)
    if (test(mix[i])) return i;
  return std::string::npos;
}

// The level the mix ended on. A device that is closed may write one more buffer, of silence,
// when the close comes between its turns, so trailing silence is passed over.
inline float last_sound(const std::vector<float>& mix) {
  auto sounding = std::find_if(mix.rbegin(), mix.rend(), [](float v) { return v != 0.0f; });
  return sounding == mix.rend() ? 0.0f : *sounding;
}

}  // namespace tessmarch::audio::testing

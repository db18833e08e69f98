// Cost of mixing one second of four looping stereo cues (decode, rate and channel
// conversion, fade-in ramp, volume, sum) against a bare sf_readf_float decode of
// the same four files for the same second.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/cue_source.hpp"
#include "audio/output.hpp"

namespace tessmarch::audio {
namespace {

namespace fs = std::filesystem;

constexpr int kFileRate = 44100;  // converted to the output's 48 kHz, as most cues are
// Both benchmarks cover one second of sound but count it differently: the baseline in file frames
// at 44100, the mix in output frames at 48000.
constexpr int kOutputRate = 48000;
// Counted in frames. The buffers hold twice as many floats, one for each stereo channel.
constexpr std::size_t kChunk = 1024;

class Fixtures {
 public:
  Fixtures() {
    auto pattern = (fs::temp_directory_path() / "tessmarch-audio-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    for (int i = 0; i < 4; ++i) files_.push_back(write(i));
  }
  ~Fixtures() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const std::vector<std::string>& files() const { return files_; }

 private:
  std::string write(int index) {
    auto path = (root_ / ("track" + std::to_string(index) + ".wav")).string();
    SF_INFO info{};
    info.samplerate = kFileRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) std::abort();
    // Three seconds of interleaved stereo: 44100 * 2 * 3 = 264,600 samples, or 132,300 frames.
    // Adding one to the index below gives each file its own pitch and keeps file 0 from being
    // silent.
    std::vector<float> frames(static_cast<std::size_t>(kFileRate) * 2 * 3);
    for (std::size_t i = 0; i < frames.size(); ++i)
      frames[i] = 0.2f * std::sin(static_cast<float>(i) * 0.01f * static_cast<float>(index + 1));
    // sf_writef_float counts frames, not samples, so the channel factor is left out here.
    sf_writef_float(file, frames.data(), kFileRate * 3);
    sf_close(file);
    return path;
  }
  fs::path root_;
  std::vector<std::string> files_;
};

const Fixtures& fixtures() {
  static Fixtures instance;
  return instance;
}

void BM_BaselineDecodeFourFilesOneSecond(benchmark::State& state) {
  std::vector<SNDFILE*> files;
  for (const auto& path : fixtures().files()) {
    SF_INFO info{};
    files.push_back(sf_open(path.c_str(), SFM_READ, &info));
  }
  std::vector<float> buffer(kChunk * 2);
  for (auto _ : state) {
    for (auto* file : files) {
      // Whole chunks are read, so a pass runs slightly over the second: with full reads, 44 of
      // them give 45,056 frames. The files keep their position between iterations.
      for (std::size_t done = 0; done < static_cast<std::size_t>(kFileRate);) {
        auto got = sf_readf_float(file, buffer.data(), static_cast<sf_count_t>(kChunk));
        // At the end of the three-second file the read returns zero. Rewinding and trying again
        // makes the baseline loop like the cues it is compared with.
        if (got <= 0) {
          sf_seek(file, 0, SEEK_SET);
          continue;
        }
        done += static_cast<std::size_t>(got);
      }
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  for (auto* file : files) sf_close(file);
}
BENCHMARK(BM_BaselineDecodeFourFilesOneSecond)->Unit(benchmark::kMillisecond);

void BM_MixFourLoopingTracksOneSecond(benchmark::State& state) {
  auto output = Output::offline(kOutputRate, 2);
  std::vector<std::shared_ptr<Sink>> sinks;
  for (const auto& path : fixtures().files()) {
    // The cues are opened and added once, before timing starts. Iterations carry on with the same
    // sources, so opening files is not part of the result.
    auto source = CueSource::open(path, true, 500);
    if (!source) std::abort();
    sinks.push_back(output->add(std::move(*source), 0.8f));
  }
  std::vector<float> buffer(kChunk * 2);
  for (auto _ : state) {
    // 47 chunks make 48,128 frames, so each iteration mixes 128 frames more than a full second.
    for (std::size_t done = 0; done < static_cast<std::size_t>(kOutputRate); done += kChunk)
      output->render(buffer.data(), kChunk);
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_MixFourLoopingTracksOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessmarch::audio

BENCHMARK_MAIN();

// What the audio thread makes of its commands, heard in the mix that SDL's disk
// driver records: fades, loops, pause, seek, volume and replacing tracks.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/audio_state.hpp"
#include "audio_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::audio {
namespace {

using namespace testing;
using testing_support::TempDir;

// Plays short WAV files through a real AudioState and judges the result by the samples the disk
// driver wrote. Each track has its own constant level, mostly 0.5 or 0.2, so a level in the mix
// tells which track sounds and a sum tells that two overlap. A test sends commands, lets the
// device write more output with let_play, then calls finish, which closes the output and returns
// the left channel. Nothing may be sent or asked after finish, because it destroys the state.
constexpr std::size_t kNpos = std::string::npos;

class Mix : public ::testing::Test {
 protected:
  Mix() : capture_(dir_.path("mix.raw")) {}

  // Returns the length in milliseconds that the audio side reports. An empty result can mean
  // either a failed play or an answer without a length; a failure is also recorded, but the test
  // runs on.
  std::optional<std::uint64_t> play(const std::string& handle, const std::filesystem::path& file, bool looped,
                                    std::uint64_t fade_in_ms = 0, float volume = 1.0f) {
    Play p;
    p.handle = handle;
    p.path = file.string();
    p.looped = looped;
    p.fade_in_ms = fade_in_ms;
    p.volume = volume;
    auto answer = play_and_wait(*state_, std::move(p));
    EXPECT_TRUE(answer.has_value()) << answer.error().message;
    return answer ? *answer : std::nullopt;
  }
  TrackFlags status(const std::string& handle) {
    Status s;
    s.handle = handle;
    auto flags = status_and_wait(*state_, std::move(s));
    EXPECT_TRUE(flags.has_value());
    return flags ? *flags : TrackFlags{};
  }
  // The assertion only leaves this helper, so a refused command marks the test failed without
  // ending it. Success means the command was accepted, not that it can be heard yet.
  void send(AudioCommand command) { ASSERT_TRUE(state_->send(std::move(command)).has_value()); }

  // Waits until the device has written this much more of the mix.
  void let_play(double seconds) {
    // Waiting on the file's growth ties the test to audio really produced, however slow the
    // machine is. For 0.3 seconds the target lies 14400 frames * 2 channels * 4 bytes = 115200
    // bytes past the present size; a file not yet created counts as 0.
    auto file = dir_.path("mix.raw");
    auto size = [&] { return std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0; };
    auto target = size() + static_cast<std::uintmax_t>(seconds * kRate) * 2 * sizeof(float);
    ASSERT_TRUE(eventually([&] { return size() >= target; }, 30000));
  }
  std::vector<float> finish() {
    state_.reset();
    return capture_.left();
  }

  // The order of these members matters: the capture needs the directory for its path, and it must
  // set SDL's environment before the AudioState is built. Destruction runs the other way, so the
  // output closes before the directory goes.
  TempDir dir_;
  MixCapture capture_;
  std::unique_ptr<AudioState> state_ = std::make_unique<AudioState>();
};

TEST_F(Mix, FadeOutRampsLinearlyToSilenceOverItsTime) {
  // Ten seconds is far longer than the test plays, so the silence found later comes from the fade
  // and not from the end of the file.
  play("music", write_constant(dir_.path("a.wav"), 10, 0.5f), false);
  let_play(0.3);
  send(Stop{"music", 600});
  let_play(1.2);
  auto mix = finish();

  auto sounding = find_frame(mix, 0, [](float v) { return v > 0.49f; });
  ASSERT_NE(sounding, kNpos);
  auto fading = find_frame(mix, sounding, [](float v) { return v < 0.48f; });
  auto silent = find_frame(mix, sounding, [](float v) { return v < 0.005f; });
  ASSERT_NE(fading, kNpos);
  ASSERT_NE(silent, kNpos);
  // The fade runs on the clock while the disk driver can only fall behind it.
  auto span = static_cast<double>(silent - fading) / kRate;
  EXPECT_GT(span, 0.15);
  EXPECT_LT(span, 0.9);
  // Halfway between 0.48 and 0.005 a straight line passes 0.2425. The wide tolerance allows for
  // steps when the output lags behind the clock.
  EXPECT_NEAR(mix[fading + (silent - fading) / 2], 0.25f, 0.1f);
  for (auto i = fading + 1; i < silent; ++i) ASSERT_LE(mix[i], mix[i - 1] + 1e-4f) << "at frame " << i;
  EXPECT_TRUE(std::all_of(mix.begin() + static_cast<std::ptrdiff_t>(silent), mix.end(),
                          [](float v) { return v < 0.005f; }));
  EXPECT_EQ(mix.back(), 0.0f);  // dropped once the fade is over
}

TEST_F(Mix, FadeInRampsUpOverItsSamples) {
  play("music", write_constant(dir_.path("a.wav"), 3, 0.5f), false, 600);
  let_play(1.0);
  auto mix = finish();
  auto start = find_frame(mix, 0, [](float v) { return v > 0.0f; });
  // The threshold sits just under the full 0.5 so that rounding cannot hide the end of the ramp.
  // 600 ms is 28800 frames, and 480 frames of difference are allowed.
  auto full = find_frame(mix, 0, [](float v) { return v >= 0.4995f; });
  ASSERT_NE(start, kNpos);
  ASSERT_NE(full, kNpos);
  // The ramp counts samples, so it is exact whatever the load.
  EXPECT_NEAR(static_cast<double>(full - start), 0.6 * kRate, 0.01 * kRate);
  EXPECT_NEAR(mix[start + (full - start) / 2], 0.25f, 0.01f);
}

TEST_F(Mix, ALoopPlaysPastTheEndOfItsFile) {
  auto duration = play("music", write_constant(dir_.path("short.wav"), 0.25, 0.5f), true);
  EXPECT_EQ(duration, 250u);  // one pass, looped or not
  let_play(1.2);
  EXPECT_TRUE(status("music").playing);
  auto mix = finish();
  auto start = find_frame(mix, 0, [](float v) { return v > 0.49f; });
  ASSERT_NE(start, kNpos);
  ASSERT_GE(mix.size(), start + kRate);
  // One second covers four passes of the 12000-frame file, so a gap at a join would show up here.
  for (auto i = start; i < start + kRate; ++i) ASSERT_GT(mix[i], 0.49f) << "gap at frame " << i;
}

TEST_F(Mix, AnEndedOneShotReportsNothingPlayingAndIsPruned) {
  play("sound", write_constant(dir_.path("blip.wav"), 0.25, 0.5f), false);
  ASSERT_TRUE(eventually([&] { return !status("sound").playing; }));
  auto flags = status("sound");
  EXPECT_FALSE(flags.paused);
  play("other", write_constant(dir_.path("b.wav"), 0.1, 0.2f), false);
  EXPECT_FALSE(status("sound").playing);
  auto mix = finish();
  auto loud = std::count_if(mix.begin(), mix.end(), [](float v) { return v > 0.49f; });
  // The whole file must be heard exactly once: 0.25 s is 12000 frames. The second track, at 0.2,
  // stays below the counting threshold.
  EXPECT_EQ(loud, kRate / 4);
}

TEST_F(Mix, PauseHoldsTheTrackSilentAndResumeGoesOn) {
  play("music", write_constant(dir_.path("a.wav"), 10, 0.5f), true);
  let_play(0.2);
  send(Pause{"music"});
  ASSERT_TRUE(eventually([&] { return status("music").paused; }));
  EXPECT_FALSE(status("music").playing);
  let_play(0.4);
  send(Resume{"music"});
  // Asked once, without waiting, so this also requires that the resume takes effect before the
  // status is answered.
  auto flags = status("music");
  EXPECT_TRUE(flags.playing);
  EXPECT_FALSE(flags.paused);
  let_play(0.2);
  auto mix = finish();
  auto first = find_frame(mix, 0, [](float v) { return v > 0.49f; });
  // If no sound was found, first is npos, the search from there returns npos too, and the next
  // assertion fails.
  auto gap = find_frame(mix, first, [](float v) { return v == 0.0f; });
  ASSERT_NE(gap, kNpos);
  auto again = find_frame(mix, gap, [](float v) { return v > 0.49f; });
  ASSERT_NE(again, kNpos);
  EXPECT_GT(static_cast<double>(again - gap) / kRate, 0.2);
}

TEST_F(Mix, SeekJumpsToThePosition) {
  // Each frame's level tells where in the ten seconds it lies.
  auto ramp = write_wav(dir_.path("ramp.wav"), 10,
                        [](std::size_t i) { return static_cast<float>(i) / (10.0f * kRate); });
  play("music", ramp, false);
  let_play(0.2);
  send(Seek{"music", 5000});
  let_play(0.3);
  auto mix = finish();
  // Level 0.4 lies four seconds into the ramp, out of reach of the 0.2 s played before the seek.
  // Position 5000 ms is frame 240000 of 480000, hence 0.5.
  auto jump = find_frame(mix, 0, [](float v) { return v > 0.4f; });
  ASSERT_NE(jump, kNpos);
  EXPECT_LT(mix[jump - 1], 0.1f);
  EXPECT_NEAR(mix[jump], 0.5f, 0.01f);
}

TEST_F(Mix, VolumeScalesTheTrackAndAppliesAtOnce) {
  play("music", write_constant(dir_.path("a.wav"), 10, 0.5f), true, 0, 0.5f);
  let_play(0.3);
  send(SetVolume{"music", 1.0f});
  let_play(0.3);
  auto mix = finish();
  auto quiet = find_frame(mix, 0, [](float v) { return v > 0.0f; });
  ASSERT_NE(quiet, kNpos);
  EXPECT_FLOAT_EQ(mix[quiet], 0.25f);
  auto loud = find_frame(mix, quiet, [](float v) { return v > 0.3f; });
  ASSERT_NE(loud, kNpos);
  // The first frame above 0.3 already has the full level, so the change is a step from 0.25 to 0.5
  // and not a ramp.
  EXPECT_FLOAT_EQ(mix[loud], 0.5f);
}

TEST_F(Mix, ASecondPlayReplacesTheTrackAtOnce) {
  play("music", write_constant(dir_.path("a.wav"), 10, 0.5f), true);
  let_play(0.2);
  play("music", write_constant(dir_.path("b.wav"), 10, 0.2f), true);
  EXPECT_TRUE(status("music").playing);
  let_play(0.3);
  auto mix = finish();
  EXPECT_LE(*std::max_element(mix.begin(), mix.end()), 0.5f);  // never both at once
  EXPECT_FLOAT_EQ(last_sound(mix), 0.2f);
}

TEST_F(Mix, APlayOnAFadingHandleLeavesTheFadeRunning) {
  play("music", write_constant(dir_.path("a.wav"), 10, 0.5f), true);
  let_play(0.2);
  // A long fade: it runs on the clock, and the second play may take a while to open on a
  // loaded machine.
  send(Stop{"music", 2500});
  play("music", write_constant(dir_.path("b.wav"), 10, 0.2f), true);
  EXPECT_TRUE(status("music").playing);
  let_play(3.0);
  auto mix = finish();
  // While the old track fades the two sound together, above what either makes alone.
  auto both = std::count_if(mix.begin(), mix.end(), [](float v) { return v > 0.51f; });
  EXPECT_GT(both, 0);
  EXPECT_FLOAT_EQ(last_sound(mix), 0.2f);
}

TEST_F(Mix, StopWithoutFadeOrOfAPausedTrackIsImmediate) {
  play("music", write_constant(dir_.path("a.wav"), 10, 0.5f), true);
  play("voice", write_constant(dir_.path("b.wav"), 10, 0.2f), true);
  let_play(0.2);
  send(Pause{"voice"});
  send(Stop{"voice", 2000});
  send(Stop{"music", 0});
  EXPECT_FALSE(status("music").playing);
  let_play(0.3);
  auto mix = finish();
  // A level above 0.6 needs both tracks, 0.5 + 0.2, so the search for silence starts where both
  // were surely playing.
  auto silent = find_frame(mix, find_frame(mix, 0, [](float v) { return v > 0.6f; }),
                           [](float v) { return v == 0.0f; });
  ASSERT_NE(silent, kNpos);
  EXPECT_TRUE(std::all_of(mix.begin() + static_cast<std::ptrdiff_t>(silent), mix.end(),
                          [](float v) { return v == 0.0f; }));
}

TEST_F(Mix, StopAllSilencesFadesToo) {
  play("music", write_constant(dir_.path("a.wav"), 10, 0.5f), true);
  play("sound", write_constant(dir_.path("b.wav"), 10, 0.2f), true);
  let_play(0.2);
  send(Stop{"music", 5000});
  send(StopAll{});
  EXPECT_FALSE(status("sound").playing);
  let_play(0.3);
  auto mix = finish();
  EXPECT_EQ(mix.back(), 0.0f);
  // This iterator hides the helper of the same name. Its distance from rbegin is the number of
  // silent frames at the end of the mix.
  auto last_sound = std::find_if(mix.rbegin(), mix.rend(), [](float v) { return v != 0.0f; });
  // Nothing lingers after the stop: well under the five-second fade.
  EXPECT_LT(static_cast<double>(std::distance(mix.rbegin(), last_sound)) / kRate, 0.6);
  EXPECT_GT(static_cast<double>(std::distance(mix.rbegin(), last_sound)) / kRate, 0.1);
}

}  // namespace
}  // namespace tessmarch::audio

// The audio commands as the interface calls them: their arguments, answers and
// every error text, on SDL's disk driver.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <sys/stat.h>

#include <thread>

#include "audio/audio_state.hpp"
#include "audio/output.hpp"
#include "audio_fixtures.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/test_app.hpp"

namespace tessmarch::audio {
namespace {

using namespace testing;
using nlohmann::json;
using testing_support::error_text;
using testing_support::LogCapture;
using testing_support::TempDir;
using testing_support::TestApp;

// Plays generated files through app_.call and compares answers and error texts, by prefix where a
// library supplies the reason. The output opens with a play rather than at start-up, so a test can
// change SDL_AUDIODRIVER before its first one. Orders travel over a channel to the audio thread; a
// status waits for its answer and so shows that earlier orders are done. The mix lands in mix.raw,
// which the volume test reads back. The last test leaves out the JSON layer for most of its work
// and drives AudioState from four threads.
class AudioCommands : public ::testing::Test {
 protected:
  // Only assets is granted, which lets elsewhere/a.wav later stand for a file out of reach.
  AudioCommands() : capture_(dir_.path("mix.raw")) {
    (void)app_.shell().handle().shell().access_scopes().asset_protocol().allow_tree(dir_.path("assets"));
    std::filesystem::create_directories(dir_.path("assets"));
  }
  // Always looped, so a short file is still playing when a test asks for its status. Volume and
  // fade are json values, which lets a test pass numbers outside the usual range.
  shell::InvokeReply play(const std::filesystem::path& file, const std::string& handle = "music",
                          json volume = 1.0, json fade = 0) {
    return app_.call("audio_play",
                     {{"handle", handle}, {"path", file.string()}, {"looped", true}, {"fadeInMs", fade}, {"volume", volume}});
  }
  // ordered_json keeps the keys in the order they were written, which the dump() comparisons rely
  // on.
  nlohmann::ordered_json status(const std::string& handle) { return app_.call("audio_status", {{"handle", handle}}).value; }

  TempDir dir_;
  MixCapture capture_;
  TestApp app_;
};

TEST_F(AudioCommands, PlayAnswersTheDurationAndStatusTheFlags) {
  auto reply = play(write_constant(dir_.path("assets/a.wav"), 1.5, 0.5f));
  ASSERT_TRUE(reply.ok) << error_text(reply);
  // 1.5 seconds of sound give 1500 ms. The duration comes with this answer; a status has null for
  // it and for the position.
  EXPECT_EQ(reply.value.dump(), R"({"durationMs":1500})");
  EXPECT_EQ(status("music").dump(), R"({"playing":true,"paused":false,"positionMs":null,"durationMs":null})");
  ASSERT_TRUE(app_.call("audio_pause", {{"handle", "music"}}).ok);
  EXPECT_EQ(status("music").dump(), R"({"playing":false,"paused":true,"positionMs":null,"durationMs":null})");
  // Run in this order on the paused track, ending with the two stops, so the status after the loop
  // must show nothing playing.
  for (auto [name, args] : {std::pair{"audio_resume", json{{"handle", "music"}}},
                            std::pair{"audio_seek", json{{"handle", "music"}, {"positionMs", 200}}},
                            std::pair{"audio_set_volume", json{{"handle", "music"}, {"volume", 0.3}}},
                            std::pair{"audio_stop", json{{"handle", "music"}, {"fadeOutMs", 0}}},
                            std::pair{"audio_stop_all", json::object()}}) {
    auto answer = app_.call(name, args);
    ASSERT_TRUE(answer.ok) << name << ": " << error_text(answer);
    EXPECT_EQ(answer.value, nullptr) << name;
  }
  EXPECT_EQ(status("music")["playing"], false);
}

TEST_F(AudioCommands, UnknownHandleReportsNothing) {
  EXPECT_EQ(status("never").dump(), R"({"playing":false,"paused":false,"positionMs":null,"durationMs":null})");
  for (auto name : {"audio_pause", "audio_resume"}) EXPECT_TRUE(app_.call(name, {{"handle", "never"}}).ok);
}

struct BadNumber {
  const char* command;
  const char* key;
  // Kept as json so that 1500.5 stays a float and -1 an integer, since the error text names the
  // type it met.
  json value;
  const char* expected;
};

TEST_F(AudioCommands, UnsignedArgumentsRefuseFractionsAndNegatives) {
  auto file = write_constant(dir_.path("assets/a.wav"), 0.5, 0.5f);
  const BadNumber cases[] = {
      {"audio_play", "fadeInMs", 1500.5,
       "invalid args `fadeInMs` for command `audio_play`: invalid type: floating point `1500.5`, expected u64"},
      {"audio_play", "fadeInMs", -1, "invalid args `fadeInMs` for command `audio_play`: invalid type: integer `-1`, expected u64"},
      {"audio_stop", "fadeOutMs", 1500.5,
       "invalid args `fadeOutMs` for command `audio_stop`: invalid type: floating point `1500.5`, expected u64"},
      {"audio_seek", "positionMs", -1,
       "invalid args `positionMs` for command `audio_seek`: invalid type: integer `-1`, expected u64"},
  };
  for (const auto& c : cases) {
    // One set serves all three commands, which ignore the keys they do not take. Replacing a
    // single value leaves the others valid, so the error must name c.key.
    json args{{"handle", "music"}, {"path", file.string()}, {"looped", false}, {"fadeInMs", 0}, {"volume", 1},
              {"fadeOutMs", 0}, {"positionMs", 0}};
    args[c.key] = c.value;
    EXPECT_EQ(error_text(app_.call(c.command, args)), c.expected);
  }
  EXPECT_EQ(error_text(app_.call("audio_stop", {{"handle", "music"}})), "command audio_stop missing required key fadeOutMs");
}

TEST_F(AudioCommands, FilesThatCannotBePlayedAreRefusedWithTheirReason) {
  auto missing = dir_.path("assets/missing.ogg");
  EXPECT_EQ(error_text(play(missing)), "open " + missing.string() + ": No such file or directory");

  auto text = dir_.write("assets/notes.mp3", "these are words, not sound\n");
  auto decode = error_text(play(text));
  // rfind from position 0 can match at the front alone, so this is a starts-with test; the next
  // line asks for some reason after the prefix without pinning its wording.
  EXPECT_EQ(decode.rfind("decode " + text.string() + ": ", 0), 0u) << decode;
  EXPECT_GT(decode.size(), ("decode " + text.string() + ": ").size());

  auto outside = write_constant(dir_.path("elsewhere/a.wav"), 0.5, 0.5f);
  EXPECT_EQ(error_text(play(outside)), "open " + outside.string() + ": not within the files this window may read");
  // Refused where path arguments are read, before any scope is asked.
  EXPECT_EQ(error_text(play("assets/a.wav")), "Path must be absolute");

  auto fifo = dir_.path("assets/pipe.wav");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(error_text(play(fifo)), "open " + fifo.string() + ": not a regular file");
  EXPECT_EQ(error_text(play(dir_.path("assets"))), "open " + dir_.path("assets").string() + ": not a regular file");
}

// Calls CueSource::open directly, so the refusal has to come from the open itself and does not
// rest on any check made by audio_play.
TEST_F(AudioCommands, APipeReachingTheAudioThreadIsRefusedWithoutWaiting) {
  auto fifo = dir_.path("assets/pipe.wav");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto opened = CueSource::open(fifo.string(), false, 0);  // no writer: a blocking open would hang here
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error().message, "open " + fifo.string() + ": not a regular file");
}

TEST_F(AudioCommands, VolumeIsClampedToFullGain) {
  ASSERT_TRUE(play(write_constant(dir_.path("assets/a.wav"), 10, 0.4f), "music", 7.5).ok);
  // A frame takes 8 bytes, so kRate * 8 / 5 is a fifth of a second of mix. The wait gives the loud
  // part time to reach the file before the volume changes.
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(dir_.path("mix.raw")) &&
                                      std::filesystem::file_size(dir_.path("mix.raw")) > kRate * 8 / 5; }));
  ASSERT_TRUE(app_.call("audio_set_volume", {{"handle", "music"}, {"volume", -3}}).ok);
  ASSERT_TRUE(app_.call("audio_status", {{"handle", "music"}}).ok);  // the volume order is carried out
  auto size = std::filesystem::file_size(dir_.path("mix.raw"));
  ASSERT_TRUE(eventually([&] { return std::filesystem::file_size(dir_.path("mix.raw")) > size + kRate * 8 / 5; }));
  app_.call("audio_stop_all");
  auto mix = capture_.left();
  // A gain of 7.5 is held at 1, so 0.4 stays 0.4; unclamped it would be 3.0.
  EXPECT_FLOAT_EQ(*std::max_element(mix.begin(), mix.end()), 0.4f);  // not 7.5 times louder, not clipped
  EXPECT_TRUE(std::any_of(mix.begin() + static_cast<std::ptrdiff_t>(size / 8), mix.end(),
                          [](float v) { return v == 0.0f; }));  // below zero is silence
  // A gain of -3 used as it stands would flip the sign and give -1.2.
  EXPECT_TRUE(std::none_of(mix.begin(), mix.end(), [](float v) { return v < 0.0f; }));
}

TEST_F(AudioCommands, AnOutputThatRefusesToOpenIsTriedAgainByTheNextPlay) {
  auto file = write_constant(dir_.path("assets/a.wav"), 1, 0.5f);
  // SDL reads this variable when its audio starts, and nothing has been played yet, so the first
  // play meets the bad driver.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  LogCapture log("tessmarch::audio");
  auto refused = error_text(play(file));
  EXPECT_EQ(refused.rfind("audio output unavailable: ", 0), 0u) << refused;
  EXPECT_GT(refused.size(), std::string("audio output unavailable: ").size());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "error audio: " + refused);
  EXPECT_EQ(error_text(play(file)), refused);  // still closed, asked again

  setenv("SDL_AUDIODRIVER", "disk", 1);
  auto opened = play(file);
  ASSERT_TRUE(opened.ok) << error_text(opened);
  EXPECT_EQ(status("music")["playing"], true);
}

TEST_F(AudioCommands, ALostDeviceIsDroppedAndTheNextPlayOpensOneAgain) {
  auto file = write_constant(dir_.path("assets/a.wav"), 5, 0.5f);
  ASSERT_TRUE(play(file).ok);
  auto device = Output::open_device_id();
  ASSERT_NE(device, 0u);
  SDL_Event removed{};
  removed.type = SDL_AUDIODEVICEREMOVED;
  // For a removal, which holds the id of the opened device, and iscapture 0 marks it as an output.
  removed.adevice.which = device;
  removed.adevice.iscapture = 0;
  ASSERT_EQ(SDL_PushEvent(&removed), 1) << SDL_GetError();
  // Its tracks are forgotten rather than reported as playing in silence.
  EXPECT_EQ(status("music")["playing"], false);
  EXPECT_EQ(Output::open_device_id(), 0u);
  auto again = play(file);
  ASSERT_TRUE(again.ok) << error_text(again);
  EXPECT_NE(Output::open_device_id(), 0u);
  EXPECT_EQ(status("music")["playing"], true);
}

// Callers on any thread share the channel; every order is carried out and every
// answer comes back.
TEST_F(AudioCommands, ThousandInterleavedCommandsFromFourThreads) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto file = write_constant(dir_.path("assets/a.wav"), 0.2, 0.1f).string();
  auto& state = app_.handle().state<AudioState>();
  std::atomic<int> failures{0};
  std::atomic<int> answered{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      std::string own = "h" + std::to_string(t);
      for (int i = 0; i < 250; ++i) {
        // Every third order goes to a handle that all four threads use, so plays and stops from
        // different threads meet on one track.
        std::string handle = i % 3 == 0 ? "shared" : own;
        Result<void> sent = ok();
        switch (i % 7) {
          case 0: {
            Play p;
            p.handle = handle;
            p.path = file;
            p.looped = i % 2 == 0;
            p.fade_in_ms = i % 2 ? 20 : 0;
            // Play and Status wait for an answer and count it; the other orders are sent without
            // one.
            auto answer = play_and_wait(state, std::move(p));
            if (answer) ++answered;
            sent = answer ? ok() : Result<void>(answer.error());
            break;
          }
          case 1: sent = state.send(SetVolume{handle, 0.2f}); break;
          case 2: sent = state.send(Pause{handle}); break;
          case 3: sent = state.send(Resume{handle}); break;
          case 4: sent = state.send(Seek{handle, 50}); break;
          case 5: {
            Status s;
            s.handle = handle;
            auto flags = status_and_wait(state, std::move(s));
            if (flags) ++answered;
            sent = flags ? ok() : Result<void>(flags.error());
            break;
          }
          default: sent = state.send(Stop{handle, i % 2 ? 30u : 0u}); break;
        }
        if (!sent) ++failures;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  // 250 = 35 * 7 + 5, so in each thread the remainders 0 to 4 come up 36 times, 5 and 6 only 35
  // times. That makes 36 plays and 35 statuses, 284 answers over four threads.
  EXPECT_EQ(answered.load(), 4 * (36 + 35));
  // Sent after the join, so it stands behind every order of the threads and no later play can
  // start a track again.
  ASSERT_TRUE(app_.call("audio_stop_all").ok);
  for (auto handle : {"shared", "h0", "h1", "h2", "h3"}) EXPECT_EQ(status(handle)["playing"], false) << handle;
}

}  // namespace
}  // namespace tessmarch::audio

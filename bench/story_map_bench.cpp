// Cost of storing a story map: write_story_map of a 1 MB and a 20 MB side file
// through the command bridge (validation, lock, read and compare, atomic replace)
// against a bare write, fsync and rename of the same bytes; and validate_format of
// the 20 MB text against a bare JSON parse of it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/command_table.hpp"
#include "app/dispatcher.hpp"
#include "platform/headless/headless_shell.hpp"
#include "story_map_store/envelope.hpp"

namespace tessmarch {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Binary megabytes: 1,048,576 bytes here and 20,971,520 below.
constexpr std::size_t kOneMb = 1 << 20;
constexpr std::size_t kTwentyMb = 20 << 20;

// A map shaped like the interface's: many small node records. `variant` changes
// every record, so two variants differ throughout.
std::string map_of_size(std::size_t size, int variant) {
  // Builds valid JSON of exactly `size` bytes. The size must exceed the fixed text around the
  // records, or the unsigned padding count below would wrap around.
  std::string text = "{\"formatVersion\":2,\"nodes\":[";
  // Stops once 128 bytes or fewer remain. A record takes fewer than 100 bytes, so the last one
  // still leaves room for the closing text. Record 2 of variant 1 has x 7.5, y 14.25 and the title
  // "Scene 1".
  for (int i = 0; text.size() + 128 < size; ++i)
    text += fmt::format("{}{{\"id\":\"card-{}\",\"x\":{}.5,\"y\":{}.25,\"w\":240,\"h\":96,\"title\":\"Scene {}\"}}",
                        i == 0 ? "" : ",", i, i * 3 + variant, i * 7, variant);
  text += "],\"pad\":\"";
  // Pads with spaces, holding back two bytes for the closing quote and brace, which brings the
  // text to the exact size.
  text.append(size - text.size() - 2, ' ');
  text += "\"}";
  return text;
}

const std::string& map_text(std::size_t size, int variant) {
  // One slot for each size and variant, filled on first use. Every size other than 1 MB shares the
  // second row, so a third size would need a row of its own. The variant must be 0 or 1.
  // References stay valid until the process ends.
  static std::string cache[2][2];
  std::string& slot = cache[size == kOneMb ? 0 : 1][variant];
  if (slot.empty()) slot = map_of_size(size, variant);
  return slot;
}

class BenchFolder {
 public:
  BenchFolder() {
    auto pattern = (fs::temp_directory_path() / "tessmarch-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

// One app, built on first use and shared by both sizes of the benchmark. The downcast relies on
// the headless builder producing a HeadlessApp.
headless::HeadlessApp& bench_app() {
  static auto app = [] {
    headless::HeadlessShellBuilder builder;
    return std::move(builder.build({})).value();
  }();
  return static_cast<headless::HeadlessApp&>(*app);
}

void write_fsync_rename(const fs::path& target, const std::string& bytes) {
  const auto temporary = target.string() + ".tmp";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) std::abort();
  std::size_t done = 0;
  // write may take fewer bytes than asked, so the loop goes on from where it stopped. Any failure
  // in this function aborts the process, so no timing is reported for an incomplete write.
  while (done < bytes.size()) {
    auto n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) std::abort();
  if (std::rename(temporary.c_str(), target.c_str()) != 0) std::abort();
}

void BM_BaselineWriteFsyncRename(benchmark::State& state, std::size_t size) {
  BenchFolder folder;
  const auto target = folder.root() / "Story.md.tessmarch-map.json";
  map_text(size, 0), map_text(size, 1);  // made before the clock runs
  int variant = 0;
  for (auto _ : state) {
    write_fsync_rename(target, map_text(size, variant));
    // Switches between 0 and 1, so each round replaces the file with different bytes, as the story
    // map benchmark does too.
    variant ^= 1;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_WriteStoryMap(benchmark::State& state, std::size_t size) {
  BenchFolder folder;
  const auto document = folder.root() / "Story.md";
  std::ofstream(document) << "# Board\n";
  auto& app = bench_app();
  map_text(size, 0), map_text(size, 1);
  // What the last successful write stored. It starts empty and is sent as null, since no side file
  // exists yet; later rounds send the previous text as the expected content.
  std::optional<std::string> on_disk;
  int variant = 0;
  for (auto _ : state) {
    // Building the request is the interface's work, not the command's.
    state.PauseTiming();
    json args{{"handle", {{"kind", "path"}, {"path", document.string()}}},
              {"expected", on_disk ? json(*on_disk) : json(nullptr)},
              {"content", map_text(size, variant)},
              {"preserve", false}};
    std::promise<bool> answered;
    // The responder holds a reference to the promise. Both belong to this iteration, and the wait
    // below keeps them alive until the answer arrives.
    shell::Invoke call{"write_story_map", std::move(args), "main",
                       shell::Responder("write_story_map", [&](shell::InvokeReply r) { answered.set_value(r.ok); })};
    auto reply = answered.get_future();
    state.ResumeTiming();

    app::invoke_handler(app::command_table(), app.handle(), call);
    // Blocks until the responder is called, so the measured time runs to the command's answer and
    // not merely to its dispatch.
    if (!reply.get()) {
      state.SkipWithError("write_story_map failed");
      // SkipWithError does not leave a range-based loop by itself.
      break;
    }
    // Must match what was just written, because the next request sends it as the expected content.
    on_disk = map_text(size, variant);
    variant ^= 1;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_BaselineJsonParse(benchmark::State& state, std::size_t size) {
  const auto& text = map_text(size, 0);
  for (auto _ : state) {
    auto parsed = json::parse(text);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_ValidateFormat(benchmark::State& state, std::size_t size) {
  const auto& text = map_text(size, 0);
  for (auto _ : state) {
    // Gets the same cached text as the parse baseline, so the two throughputs compare directly.
    auto valid = story_map_store::validate_format(text);
    if (!valid) {
      state.SkipWithError(valid.error().message.c_str());
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// Measured in wall-clock time, because waiting for the disk or for another thread uses no CPU time
// in this one. The two parsing benchmarks at the end compute on the calling thread and keep the
// default.
BENCHMARK_CAPTURE(BM_BaselineWriteFsyncRename, 1MB, kOneMb)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteStoryMap, 1MB, kOneMb)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BaselineWriteFsyncRename, 20MB, kTwentyMb)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteStoryMap, 20MB, kTwentyMb)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BaselineJsonParse, 20MB, kTwentyMb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ValidateFormat, 20MB, kTwentyMb)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessmarch

BENCHMARK_MAIN();

// Cost of the media writes and the unused-media preview against the bare file
// work: 200 images of 500 KB written with write_asset_file against a bare
// write, fsync and rename of each; the preview of a 5,000-card document with
// 2,000 assets against a bare walk of the same tree.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "asset_access/asset_writes.hpp"
#include "asset_cleanup/cleanup.hpp"

namespace tessmarch {
namespace {

namespace fs = std::filesystem;

// A smoke run (scripts/bench --smoke) only checks that each benchmark runs.
const bool kSmoke = std::getenv("BENCH_SMOKE") != nullptr;
// These constants are initialised from top to bottom, so kSmoke must stay above those that read
// it.
const int kImages = kSmoke ? 4 : 200;
constexpr std::size_t kImageBytes = 500 * 1024;
// Cards and assets are split evenly over ten boards, so both counts must divide by ten: 500 cards
// and 200 assets a board in a full run, 10 and 4 in a smoke run.
const int kCards = kSmoke ? 100 : 5000;
const int kAssets = kSmoke ? 40 : 2000;

// A temporary folder that lives as long as the object. Each benchmark makes its own, so none sees
// files left by another.
class BenchFolder {
 public:
  BenchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR wins, then /var/tmp, then the system default. The default is often /tmp, which some
    // systems keep in memory, where an fsync costs next to nothing.
    fs::path base = tmp ? fs::path(tmp) : fs::exists("/var/tmp") ? fs::path("/var/tmp") : fs::temp_directory_path();
    auto pattern = (base / "tessmarch-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(root_, ec);
  }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

void BM_BaselineBareWriteSyncRename(benchmark::State& state) {
  BenchFolder folder;
  const std::vector<char> image(kImageBytes, 'x');
  const auto board = folder.root() / "assets/doc-novel/boards/board-a";
  fs::create_directories(board);
  for (auto _ : state) {
    for (int i = 0; i < kImages; ++i) {
      const auto target = board / ("paste-" + std::to_string(i) + ".jpg");
      // The temporary file sits in the target's own folder because a rename is atomic only within
      // one file system. From the second iteration on, the rename replaces the image of the round
      // before.
      const auto temp = board / (".tmp-" + std::to_string(i));
      int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      benchmark::DoNotOptimize(::write(fd, image.data(), image.size()));
      ::fsync(fd);
      ::close(fd);
      std::rename(temp.c_str(), target.c_str());
    }
  }
  // One full iteration counts 200 * 512,000 = 102,400,000 bytes, which the report turns into
  // throughput.
  state.SetBytesProcessed(state.iterations() * kImages * static_cast<std::int64_t>(kImageBytes));
}
BENCHMARK(BM_BaselineBareWriteSyncRename)->Unit(benchmark::kMillisecond);

void BM_WriteAssetFile(benchmark::State& state) {
  BenchFolder folder;
  const std::vector<std::uint8_t> image(kImageBytes, 'x');
  // The root folder, its assets folder and the document path. Novel.md is only named here, never
  // created.
  const asset_access::AssetsLocation location{folder.root(), folder.root() / "assets", folder.root() / "Novel.md"};
  for (auto _ : state) {
    for (int i = 0; i < kImages; ++i) {
      auto written = asset_access::write_asset_file(
          location, "doc-novel/boards/board-a/paste-" + std::to_string(i) + ".jpg", image);
      if (!written) state.SkipWithError(written.error().message.c_str());
    }
  }
  state.SetBytesProcessed(state.iterations() * kImages * static_cast<std::int64_t>(kImageBytes));
}
BENCHMARK(BM_WriteAssetFile)->Unit(benchmark::kMillisecond);

// A document of 5,000 cards over ten boards, half of whose 2,000 assets are named.
struct CleanupFixture {
  // Declared first, so the folder exists before the constructor body writes into it and outlives
  // the request on destruction.
  BenchFolder folder;
  asset_cleanup::CleanupRequest request;
  CleanupFixture() {
    std::string document;
    for (int board = 0; board < 10; ++board) {
      document += "# Board " + std::to_string(board) + "\n\n## Column\n\n";
      request.board_names.push_back("Board " + std::to_string(board));
      for (int card = 0; card < kCards / 10; ++card) {
        // Spreads a board's cards over that board's own assets. Card 250 of board 3 gets 3 * 200 +
        // 250 % 200 = 650, as do cards 50 and 450.
        const int asset = board * (kAssets / 10) + card % (kAssets / 10);
        document += "- Card " + std::to_string(card) + " with some words of text";
        // Even cards alone name an image. Since 200 is even, they reach just the even asset
        // numbers, 100 of each board's 200, which leaves half of the assets unnamed.
        if (card % 2 == 0) document += " ![[image-" + std::to_string(asset) + ".png]]";
        document += "\n";
      }
    }
    std::ofstream(folder.root() / "Novel.md") << document;
    for (int asset = 0; asset < kAssets; ++asset) {
      // Asset 650 goes to board-board-3 (650 / 200 = 3), the board number whose cards may name it.
      const auto board = folder.root() / ("assets/doc-novel/boards/board-board-" + std::to_string(asset / (kAssets / 10)));
      fs::create_directories(board);
      std::ofstream(board / ("image-" + std::to_string(asset) + ".png")) << "png";
    }
    request.handle = document_io::DocumentHandle::from_path((folder.root() / "Novel.md").string());
    // The request carries the same text as the file on disk.
    request.reference_texts = {document};
  }
};

void BM_BaselineBareTreeWalk(benchmark::State& state) {
  CleanupFixture fixture;
  for (auto _ : state) {
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fixture.folder.root() / "assets"))
      if (entry.is_regular_file()) ++files;
    // Without a use of the count, the compiler could drop work whose result nobody reads.
    benchmark::DoNotOptimize(files);
  }
}
BENCHMARK(BM_BaselineBareTreeWalk)->Unit(benchmark::kMillisecond);

void BM_PreviewUnusedAssets(benchmark::State& state) {
  CleanupFixture fixture;
  for (auto _ : state) {
    // The fixture is built once, outside the timing, and the same request is previewed in each
    // iteration.
    auto report = asset_cleanup::preview_unused(fixture.request, asset_cleanup::Scope::kAllBoards);
    if (!report) state.SkipWithError(report.error().message.c_str());
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(BM_PreviewUnusedAssets)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessmarch

BENCHMARK_MAIN();

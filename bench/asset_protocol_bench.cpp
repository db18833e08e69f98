// Cost of serving media through the asset protocol (admission, worker task, media
// read gate, blocking read, reply) against reading the same bytes with pread:
// 200 images of 200 KB, and a 50 MB file in 1 MiB ranges as a media element asks.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "asset_protocol/protocol.hpp"
#include "platform/headless/headless_shell.hpp"

namespace tessmarch {
namespace {

namespace fs = std::filesystem;

constexpr int kImages = 200;
constexpr std::size_t kImageBytes = 200 * 1024;
constexpr std::size_t kLargeBytes = 50 * 1024 * 1024;
constexpr std::size_t kRangeBytes = 1024 * 1024;
// The division is exact, giving 50. The same count drives writing the file and reading it, so the
// ranges cover it from first byte to last.
constexpr std::size_t kRanges = kLargeBytes / kRangeBytes;
// This sets the wave size: 200 images go out as 64, 64, 64 and 8.
constexpr std::size_t kAdmitted = 64;

std::string asset_url(const std::string& path) {
  std::string url = "asset://localhost/";
  for (unsigned char c : path) url += c == '/' ? std::string("%2F") : std::string(1, static_cast<char>(c));
  return url;
}

// The files once per process, on a disk-backed folder where there is one; both
// sides read them from the page cache after the first pass.
struct Fixture {
  Fixture() {
    const char* tmp = std::getenv("TMPDIR");
    fs::path base = tmp ? fs::path(tmp) : fs::exists("/var/tmp") ? fs::path("/var/tmp") : fs::temp_directory_path();
    // mkdtemp replaces the X characters in place, so it needs a writable string, and root can be
    // taken from it only after the call.
    auto pattern = (base / "tessmarch-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    fs::create_directories(root / "assets");
    std::string image(kImageBytes, 'x');
    // The PNG signature replaces exactly eight filler bytes, so the file keeps its size of
    // kImageBytes, which the byte checks in the benchmarks compare against. The rest is filler,
    // not a picture that could be decoded.
    image.replace(0, 8, "\x89PNG\r\n\x1a\n");
    for (int i = 0; i < kImages; ++i) {
      images.push_back((root / "assets" / fmt::format("image-{:03}.png", i)).string());
      // The temporary stream is closed at the end of the statement, so each image is fully written
      // before the next begins.
      std::ofstream(images.back(), std::ios::binary) << image;
    }
    large = (root / "assets" / "score.mp3").string();
    std::string chunk(kRangeBytes, 'a');
    chunk.replace(0, 3, "ID3");
    // This stream closes when the constructor returns, so the large file is complete before
    // fixture() hands it out.
    std::ofstream out(large, std::ios::binary);
    for (std::size_t i = 0; i < kRanges; ++i) out << chunk;
  }
  ~Fixture() {
    // The error_code overload reports a failed removal through ec instead of throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root;
  std::vector<std::string> images;
  std::string large;
};

Fixture& fixture() {
  static Fixture made;
  return made;
}

// The application with the protocol registered as start-up does it.
headless::HeadlessApp& bench_app() {
  static auto app = [] {
    auto builder = std::make_unique<headless::HeadlessShellBuilder>();
    asset_protocol::register_asset_protocol(*builder);
    auto built = builder->build({});
    if (!built) throw std::runtime_error(built.error().message);
    return std::move(built).value();
  }();
  // The app is built once, but the folder is allowed on every call. That line also creates the
  // fixture if no benchmark has used it yet, so the files exist before the first request.
  auto& headless = static_cast<headless::HeadlessApp&>(*app);
  (void)headless.handle().shell().access_scopes().asset_protocol().allow_tree(fixture().root / "assets");
  return headless;
}

// Counts replies and their bytes; waits until all arrived. A request turned away
// at admission (503, its permit not yet given back by a reply just delivered) is
// noted for asking again, as the page does after its retry-after.
class Tally {
 public:
  // The callback keeps a pointer to this Tally, so the Tally must stay alive until every reply it
  // was handed out for has arrived; callers wait before leaving its scope. With an empty path a
  // 503 is not queued for another try but counts as a failure.
  shell::UriResponder responder(std::string path = "") {
    return shell::UriResponder([this, path](shell::UriResponse reply) {
      std::lock_guard lock(mutex_);
      if (reply.status == 503 && !path.empty()) {
        refused_.push_back(path);
      } else {
        bytes_ += reply.body.size();
        if (reply.status != 200 && reply.status != 206) failed_ = true;
      }
      // Refused requests are counted too, so a waiter must expect one reply for each request sent,
      // repeats included.
      ++count_;
      // Notifying with the mutex held keeps the waiter from returning, and destroying the Tally,
      // before this call is done.
      done_.notify_all();
    });
  }
  std::vector<std::string> take_refused() {
    std::lock_guard lock(mutex_);
    // The exchange leaves an empty list behind, so a path is handed out for retry once per
    // refusal.
    return std::exchange(refused_, {});
  }
  void wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    // The predicate is checked before sleeping, so replies that came in before the wait are not
    // missed.
    done_.wait(lock, [&] { return count_ >= count; });
  }
  // Read without the lock: call this and failed() only after wait_for has covered every request
  // sent, when no callback is left to change them.
  std::size_t bytes() const { return bytes_; }
  bool failed() const { return failed_; }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  std::size_t count_ = 0;
  std::size_t bytes_ = 0;
  bool failed_ = false;
  std::vector<std::string> refused_;
};

void request(headless::HeadlessApp& app, const std::string& path, Tally& tally, const std::string& range = "",
             bool retry_refused = false) {
  shell::UriRequest call;
  call.uri = asset_url(path);
  // Without a range no header is set at all, so the whole file is asked for.
  if (!range.empty()) call.headers["range"] = range;
  app.deliver_uri_request("asset", std::move(call), tally.responder(retry_refused ? path : ""));
}

void BM_BaselinePreadImages(benchmark::State& state) {
  const auto& images = fixture().images;
  std::vector<char> buffer(kImageBytes);
  for (auto _ : state) {
    for (const auto& path : images) {
      int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      benchmark::DoNotOptimize(::pread(fd, buffer.data(), buffer.size(), 0));
      ::close(fd);
    }
  }
  state.SetBytesProcessed(state.iterations() * kImages * static_cast<std::int64_t>(kImageBytes));
}

void BM_ProtocolServesImagesOneByOne(benchmark::State& state) {
  auto& app = bench_app();
  for (auto _ : state) {
    for (const auto& path : fixture().images) {
      // A new Tally for each image starts its count at zero, so waiting for one reply is enough
      // and the byte check applies to this image alone.
      Tally tally;
      request(app, path, tally);
      tally.wait_for(1);
      if (tally.failed() || tally.bytes() != kImageBytes) state.SkipWithError("image not served");
    }
  }
  state.SetBytesProcessed(state.iterations() * kImages * static_cast<std::int64_t>(kImageBytes));
}

// As a board with many pictures asks: as many at once as the admission limit takes.
void BM_ProtocolServesImagesInWaves(benchmark::State& state) {
  auto& app = bench_app();
  const auto& images = fixture().images;
  for (auto _ : state) {
    Tally tally;
    // Because the Tally never resets its count, this is a running total over all waves and
    // repeats. If 3 of the first 64 are refused, asking again raises it to 67, and the wait is for
    // 67 replies.
    std::size_t sent = 0;
    for (std::size_t next = 0; next < images.size();) {
      const auto wave_end = std::min(images.size(), next + kAdmitted);
      for (; next < wave_end; ++next, ++sent) request(app, images[next], tally, "", true);
      tally.wait_for(sent);
      // A repeated request can be refused again, so this goes on until a round leaves nothing to
      // repeat. Only then does the next wave start.
      for (auto refused = tally.take_refused(); !refused.empty(); refused = tally.take_refused()) {
        for (const auto& path : refused) request(app, path, tally, "", true);
        sent += refused.size();
        tally.wait_for(sent);
      }
    }
    // Refusals add no bytes, so however many repeats were needed the total must be exactly 200
    // times 204,800, or 40,960,000.
    if (tally.failed() || tally.bytes() != kImages * kImageBytes) state.SkipWithError("images not served");
  }
  state.SetBytesProcessed(state.iterations() * kImages * static_cast<std::int64_t>(kImageBytes));
}

void BM_BaselinePreadRanges(benchmark::State& state) {
  std::vector<char> buffer(kRangeBytes);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kRanges; ++i) {
      // The file is opened again for each range, so the baseline pays for an open and a close per
      // range, not one for the whole file.
      int fd = ::open(fixture().large.c_str(), O_RDONLY | O_CLOEXEC);
      benchmark::DoNotOptimize(::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(i * kRangeBytes)));
      ::close(fd);
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kLargeBytes));
}

void BM_ProtocolServesRanges(benchmark::State& state) {
  auto& app = bench_app();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kRanges; ++i) {
      Tally tally;
      // Both ends of an HTTP byte range are inclusive, hence the minus one: range 1 is
      // bytes=1048576-2097151, exactly 1 MiB.
      request(app, fixture().large, tally,
              fmt::format("bytes={}-{}", i * kRangeBytes, (i + 1) * kRangeBytes - 1));
      tally.wait_for(1);
      if (tally.failed() || tally.bytes() != kRangeBytes) state.SkipWithError("range not served");
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kLargeBytes));
}

// Each baseline is followed by what it measures, in this order.
BENCHMARK(BM_BaselinePreadImages)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall-clock time matters here because the benchmark's thread sleeps in wait_for while the reply
// is made elsewhere; its own processor time would leave that work out.
BENCHMARK(BM_ProtocolServesImagesOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProtocolServesImagesInWaves)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BaselinePreadRanges)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProtocolServesRanges)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tessmarch

BENCHMARK_MAIN();

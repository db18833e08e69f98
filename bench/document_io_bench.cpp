// Cost of saving and reading documents against the bare file work of the same
// bytes: a conditional save with backup (read, hash, the old file linked as the
// backup, flushed replacement) and without, against one write and flush, and a
// read with its revision against a read plus SHA-256.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "document_io/file_content.hpp"
#include "document_io/file_revision.hpp"
#include "document_io/gates.hpp"
#include "document_io/saves.hpp"

namespace tessmarch {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kSmall = 1'572'864;  // 1.5 MB
constexpr std::int64_t kLarge = 5'242'880;  // 5 MB

// On a disk-backed folder where there is one: flushing to tmpfs costs nothing.
class BenchFolder {
 public:
  BenchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    fs::path base = tmp ? fs::path(tmp) : fs::exists("/var/tmp") ? fs::path("/var/tmp") : fs::temp_directory_path();
    auto pattern = (base / "tessmarch-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path path(const char* name) const { return root_ / name; }

 private:
  fs::path root_;
};

std::string document_of(std::int64_t size, char fill) {
  std::string text;
  text.reserve(static_cast<std::size_t>(size));
  while (text.size() < static_cast<std::size_t>(size)) text += std::string("- card text ") + fill + "\n";
  text.resize(static_cast<std::size_t>(size));
  return text;
}

void write_plain(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

void BM_BaselineBareWriteFlush(benchmark::State& state) {
  BenchFolder folder;
  const auto text = document_of(state.range(0), 'a');
  const auto path = folder.path("Novel.md");
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    benchmark::DoNotOptimize(::write(fd, text.data(), text.size()));
    ::fsync(fd);
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void save_alternating(benchmark::State& state, bool skip_backup) {
  BenchFolder folder;
  const std::string texts[2] = {document_of(state.range(0), 'a'), document_of(state.range(0), 'b')};
  const auto path = folder.path("Novel.md");
  write_plain(path, texts[0]);
  auto expected = *document_io::compute_revision(path, texts[0]);
  int next = 1;
  for (auto _ : state) {
    // Alternating texts: every save really backs up and writes.
    auto outcome = document_io::write_if_unmodified_at(path, expected, texts[next], {10, skip_backup});
    if (!outcome || outcome->status != document_io::SaveOutcome::Status::kSaved) {
      state.SkipWithError("save failed");
      break;
    }
    expected = outcome->revision;
    next = 1 - next;
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_WriteFileIfUnmodifiedWithBackup(benchmark::State& state) { save_alternating(state, false); }

// What the backup itself adds is the difference to this.
void BM_WriteFileIfUnmodifiedSkippingBackup(benchmark::State& state) { save_alternating(state, true); }

void BM_BaselineReadAndHash(benchmark::State& state) {
  BenchFolder folder;
  const auto path = folder.path("Novel.md");
  write_plain(path, document_of(state.range(0), 'a'));
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string text(static_cast<std::size_t>(state.range(0)), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
      auto n = ::read(fd, text.data() + got, text.size() - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(document_io::sha256_hex(text));
  }
}

void BM_ReadWithRevision(benchmark::State& state) {
  BenchFolder folder;
  const auto path = folder.path("Novel.md");
  write_plain(path, document_of(state.range(0), 'a'));
  for (auto _ : state) {
    benchmark::DoNotOptimize(document_io::read_content_with_revision(path));
  }
}

void BM_ReadWithRevisionThroughTheReadGate(benchmark::State& state) {
  BenchFolder folder;
  const auto path = folder.path("Novel.md");
  write_plain(path, document_of(state.range(0), 'a'));
  runtime::Runtime rt;
  document_io::DocumentGates gates;
  for (auto _ : state) {
    auto read = gates.read(rt, [&] { return document_io::read_content_with_revision(path); });
    benchmark::DoNotOptimize(read);
  }
}

// Each baseline is followed by what it measures, in this order. All run on
// wall-clock time: a flush and a read through the gate leave the benchmark's own
// thread waiting, and its processor time would call for thousands of runs.
BENCHMARK(BM_BaselineBareWriteFlush)->Arg(kSmall)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteFileIfUnmodifiedWithBackup)->Arg(kSmall)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteFileIfUnmodifiedSkippingBackup)->Arg(kSmall)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BaselineBareWriteFlush)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteFileIfUnmodifiedWithBackup)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteFileIfUnmodifiedSkippingBackup)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BaselineReadAndHash)->Arg(kSmall)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadWithRevision)->Arg(kSmall)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadWithRevisionThroughTheReadGate)->Arg(kSmall)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BaselineReadAndHash)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadWithRevision)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadWithRevisionThroughTheReadGate)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tessmarch

BENCHMARK_MAIN();

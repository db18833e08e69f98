// Cost of the project operations against the bare file work: the duplicate plan
// and the rename plan of a project whose asset folder holds 2,000 files against a
// bare list_dir and stat walk of the tree; the duplicate execution copying them
// against a bare read, write and fsync loop, with the time it holds the write gate.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "document_io/gates.hpp"
#include "platform/files/file_system.hpp"
#include "platform/runtime/runtime.hpp"
#include "projects/project_files.hpp"
#include "projects/project_rename.hpp"

namespace tessmarch {
namespace {

namespace fs = std::filesystem;

int asset_count() { return std::getenv("BENCH_SMOKE") ? 40 : 2000; }
// Files per subfolder: 2,000 assets fill f0 to f19, while the 40 of a smoke run all fit in f0.
constexpr int kPerFolder = 100;
constexpr std::size_t kAssetBytes = 4096;

// A project in a temporary folder: a document, its map and session side files, and an asset tree.
// The destructor removes it together with any copies made in it.
class BenchProject {
 public:
  BenchProject() {
    const char* tmp = std::getenv("TMPDIR");
    fs::path base = tmp ? fs::path(tmp) : fs::exists("/var/tmp") ? fs::path("/var/tmp") : fs::temp_directory_path();
    auto pattern = (base / "tessmarch-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    // Resolves symbolic links in the temporary path, so the paths built from root_ start from the
    // folder's real location.
    root_ = fs::canonical(pattern);
    // The image link points at f0/0.png, which the loop below creates, so the document refers to
    // an existing asset.
    std::ofstream(root_ / "Novel.md") << "---\nfile_open: false\n---\n# Board\n\n![x](assets/doc-novel/f0/0.png)\n";
    std::ofstream(root_ / "Novel.md.tessmarch-map.json") << "{\"formatVersion\":1}";
    std::ofstream(root_ / "Novel.session.json")
        << R"({"type":"markdown-kanban-session","version":1,"files":[{"path":"Novel.md"}]})";
    const std::string bytes(kAssetBytes, 'a');
    for (int i = 0; i < asset_count(); ++i) {
      // File 250 becomes f2/250.png, since 250 / 100 = 2.
      auto folder = assets() / ("f" + std::to_string(i / kPerFolder));
      fs::create_directories(folder);
      std::ofstream(folder / (std::to_string(i) + ".png"), std::ios::binary) << bytes;
    }
  }
  ~BenchProject() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path document() const { return root_ / "Novel.md"; }
  fs::path assets() const { return root_ / "assets/doc-novel"; }
  const fs::path& root() const { return root_; }
  // Deletes what either copying benchmark leaves behind. A name that does not exist is no error
  // for remove_all, so one list serves both. It must run between iterations: bare_copy creates its
  // files with O_EXCL and could not create them a second time.
  void remove_copies() const {
    for (const char* name : {"Novel copy.md", "Novel copy.md.tessmarch-map.json", "Novel copy.session.json",
                             "assets/doc-novel-copy", "assets/bare-copy"}) {
      std::error_code ec;
      fs::remove_all(root_ / name, ec);
    }
  }

 private:
  fs::path root_;
};

// Counts the entries below a folder, files and subfolders alike: 2,000 assets in 20 folders give
// 2,020. The parameter shares its name with the namespace alias, but lookup before :: ignores
// variables, so fs::path still means the standard type.
std::size_t bare_walk(files::FileSystem& fs, const fs::path& folder) {
  std::size_t seen = 0;
  auto names = fs.list_dir(folder);
  for (const auto& name : *names) {
    // Links are not followed, so a link to a folder is counted but not entered. An entry whose
    // stat fails is counted too.
    auto st = fs.stat(folder / name, files::Follow::kNoLinks);
    ++seen;
    if (st && st->kind == files::FileKind::kDirectory) seen += bare_walk(fs, folder / name);
  }
  return seen;
}

void BM_BaselineBareListAndStatWalk(benchmark::State& state) {
  BenchProject project;
  auto& fs = files::real_file_system();
  for (auto _ : state) benchmark::DoNotOptimize(bare_walk(fs, project.assets()));
}
BENCHMARK(BM_BaselineBareListAndStatWalk)->Unit(benchmark::kMicrosecond);

void BM_DuplicatePlan(benchmark::State& state) {
  BenchProject project;
  for (auto _ : state) {
    // Each iteration plans from scratch and nothing is executed, so the project needs no reset
    // between rounds.
    auto plan = projects::plan(files::real_file_system(), project.document(), {});
    if (!plan) state.SkipWithError(plan.error().message.c_str());
    benchmark::DoNotOptimize(plan);
  }
}
BENCHMARK(BM_DuplicatePlan)->Unit(benchmark::kMicrosecond);

void BM_RenamePlan(benchmark::State& state) {
  BenchProject project;
  for (auto _ : state) {
    // Plans giving the project the name "Saga"; the plan is dropped, so the next iteration starts
    // from the same tree.
    auto plan = projects::plan_rename(files::real_file_system(), project.document(), "Saga");
    if (!plan) state.SkipWithError(plan.error().message.c_str());
    benchmark::DoNotOptimize(plan);
  }
}
BENCHMARK(BM_RenamePlan)->Unit(benchmark::kMicrosecond);

// Each asset read, written to a new file and flushed, one at a time.
void bare_copy(const fs::path& from, const fs::path& to) {
  // Creates one level only, so the parent must exist. The project's assets folder serves as parent
  // for the first call, and each recursive call finds the folder made here.
  fs::create_directory(to);
  std::vector<char> buffer(8192);
  for (const auto& entry : fs::directory_iterator(from)) {
    if (entry.is_directory()) {
      bare_copy(entry.path(), to / entry.path().filename());
      continue;
    }
    int in = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
    int out = ::open((to / entry.path().filename()).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // An asset of 4,096 bytes fits the buffer, so it normally takes one read with data and one
    // that returns 0 and ends the loop.
    for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0;)
      benchmark::DoNotOptimize(::write(out, buffer.data(), static_cast<std::size_t>(n)));
    ::fsync(out);
    ::close(out);
    ::close(in);
  }
}

void BM_BaselineBareReadWriteFsync(benchmark::State& state) {
  BenchProject project;
  for (auto _ : state) {
    bare_copy(project.assets(), project.root() / "assets/bare-copy");
    // Clearing the copies is kept off the clock; it only makes room for the next round.
    state.PauseTiming();
    project.remove_copies();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BaselineBareReadWriteFsync)->Unit(benchmark::kMillisecond);

void BM_DuplicateExecution(benchmark::State& state) {
  BenchProject project;
  runtime::Runtime rt;
  document_io::DocumentGates gates;
  // Planned once, outside the timing. Every iteration executes this same plan, so its copies have
  // to be gone again before the next one.
  auto plan = *projects::plan(files::real_file_system(), project.document(), {});
  double held_ms = 0;
  for (auto _ : state) {
    // The clock inside the callback covers the execution alone, so time spent getting into the
    // gate is in the benchmark's total but not in held_ms. The return type is spelled out because
    // the two returns have different types.
    auto done = gates.write(rt, [&]() -> Result<bool> {
      auto start = std::chrono::steady_clock::now();
      auto executed = projects::execute(files::real_file_system(), plan);
      held_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (!executed) return executed.error();
      return true;
    });
    if (!done) state.SkipWithError(done.error().message.c_str());
    state.PauseTiming();
    project.remove_copies();
    state.ResumeTiming();
  }
  // Mean per iteration: 500 ms held over 10 iterations reports 50.
  state.counters["write_gate_hold_ms"] = held_ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DuplicateExecution)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessmarch

BENCHMARK_MAIN();

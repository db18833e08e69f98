// Cost of the command bridge: a small sync command's argument reading and answer,
// and an async command's round trip through the worker pool, each against a bare
// baseline doing the same JSON work without the dispatcher.
#include <benchmark/benchmark.h>

#include <future>

#include "app/command_table.hpp"
#include "app/dispatcher.hpp"
#include "platform/headless/headless_shell.hpp"

namespace tessmarch {
namespace {

using nlohmann::json;

struct OwnerArgs {
  std::string owner;
};
void decode(const app::ArgReader& r, OwnerArgs& a) { a.owner = r.text("owner"); }
// The work is kept tiny, returning the length of the text, so that the timings show the cost of
// dispatching and not of the command.
Result<nlohmann::ordered_json> owner_length(app::CommandContext&, const OwnerArgs& a) {
  return nlohmann::ordered_json(a.owner.size());
}

const app::CommandTable& bench_table() {
  // Both commands share the same argument type and handler. What differs between their timings is
  // therefore the way they are run.
  static const app::CommandTable table{{app::sync_command<OwnerArgs>("owner_sync", owner_length),
                                        app::async_command<OwnerArgs>("owner_async", owner_length)}};
  return table;
}

headless::HeadlessApp& bench_app() {
  // The app is built once and shared by the sync and async benchmarks, so its start-up stays out
  // of their loops.
  static auto app = [] {
    headless::HeadlessShellBuilder builder;
    return std::move(builder.build({})).value();
  }();
  return static_cast<headless::HeadlessApp&>(*app);
}

void BM_BaselineJsonLookup(benchmark::State& state) {
  json args{{"owner", "doc-1700000000-abc"}};
  for (auto _ : state) {
    // This is the JSON work a command cannot avoid: find the key, copy the text out, wrap its
    // length. For this 18-character owner the reply is 18.
    json reply = json(args.at("owner").get<std::string>().size());
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK(BM_BaselineJsonLookup);

void BM_SyncDispatch(benchmark::State& state) {
  auto& app = bench_app();
  json args{{"owner", "doc-1700000000-abc"}};
  for (auto _ : state) {
    json reply;
    // The responder writes into the local reply by reference, and reply is used as soon as
    // invoke_handler returns. This fits only a command that answers before that return.
    shell::Invoke call{"owner_sync", args, "main",
                       shell::Responder("owner_sync", [&](shell::InvokeReply r) { reply = std::move(r.value); })};
    app::invoke_handler(bench_table(), app.handle(), call);
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK(BM_SyncDispatch);

void BM_BaselineThreadHop(benchmark::State& state) {
  // With minimum and maximum both at one, every task goes to the same worker, and get() below
  // waits for it. That measures one hand-over and back without any JSON.
  runtime::ThreadPool pool({.name = "bench", .min_threads = 1, .max_threads = 1});
  for (auto _ : state) {
    auto done = pool.spawn([] { return 1; });
    benchmark::DoNotOptimize(done.get());
  }
}
BENCHMARK(BM_BaselineThreadHop);

void BM_AsyncRoundTrip(benchmark::State& state) {
  auto& app = bench_app();
  json args{{"owner", "doc-1700000000-abc"}};
  for (auto _ : state) {
    // A promise can be fulfilled only once, so each iteration needs its own. It carries the answer
    // across threads, since an async command may answer after invoke_handler has returned; get()
    // waits for it, so calls never overlap.
    std::promise<json> answered;
    shell::Invoke call{"owner_async", args, "main", shell::Responder("owner_async", [&](shell::InvokeReply r) {
                         answered.set_value(std::move(r.value));
                       })};
    auto reply = answered.get_future();
    app::invoke_handler(bench_table(), app.handle(), call);
    benchmark::DoNotOptimize(reply.get());
  }
}
BENCHMARK(BM_AsyncRoundTrip);

}  // namespace
}  // namespace tessmarch

BENCHMARK_MAIN();

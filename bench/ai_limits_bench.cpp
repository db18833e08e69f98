// Model limits from a large OpenRouter catalogue (5,000 models, about 5 MB) served
// by the loopback fake: the whole lookup (request, headers, the body read, the
// JSON parse and the search for the model and its batch variant) against fetching
// the same bytes and parsing them once with no lookup.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "ai/errors.hpp"
#include "ai/key_store.hpp"
#include "ai/model_limits.hpp"
#include "platform/secrets/memory_secret_store.hpp"
#include "support/fake_provider.hpp"
#include "support/personas.hpp"

namespace tessmarch {
namespace {

using std::chrono::seconds;

std::size_t models() { return std::getenv("BENCH_SMOKE") ? 50 : 5000; }

struct Setup {
  Setup() {
    fake.serve(testing_support::personas::json_answer(testing_support::personas::openrouter_catalogue(models())));
    auto store = std::make_shared<secrets::MemorySecretStore>();
    (void)store->write(ai::kKeyService, "or", "bench", "sk-bench");
    ai::set_secret_store(store);
    // The last model, which has no batch variant: both searches walk the whole list.
    model = "vendor/model-" + std::to_string(models() - 1);
  }
  testing_support::FakeProvider fake;
  runtime::Runtime runtime;
  std::string model;
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_BaselineFetchAndParse(benchmark::State& state) {
  auto& s = setup();
  auto client = ai::client(s.runtime, seconds(5));
  if (!client) return state.SkipWithError("no HTTP client");
  std::size_t bytes = 0;
  for (auto _ : state) {
    http::Request request;
    request.url = s.fake.base_url() + "/models";
    auto reply = client->send(std::move(request));
    auto* response = std::get_if<http::Response>(&reply);
    if (!response || response->status != 200) return state.SkipWithError("the fake did not answer");
    bytes = response->body.size();
    auto document = nlohmann::json::parse(response->body);
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_ModelLimits(benchmark::State& state) {
  auto& s = setup();
  const ai::ConnectionRef connection{"or", ai::ProviderKind::kOpenRouter, s.fake.base_url()};
  for (auto _ : state) {
    auto limits = ai::model_limits::fetch(s.runtime, connection, s.model, seconds(5));
    if (!limits || limits->source != "catalog") return state.SkipWithError("the model was not found");
    benchmark::DoNotOptimize(limits);
  }
}

BENCHMARK(BM_BaselineFetchAndParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelLimits)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessmarch

BENCHMARK_MAIN();

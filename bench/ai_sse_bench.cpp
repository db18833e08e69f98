// Reading a streamed answer: a recorded stream of each dialect, fed in 16 KB pieces
// through the event buffer and the event decoder, against a bare memchr scan for
// line ends over the same bytes and pieces.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "ai/sse.hpp"

namespace tessmarch {
namespace {

// Pieces end wherever 16384 bytes happen to fall, so a line, or even the two-byte letter in the
// sample words, can be split between two of them.
constexpr std::size_t kPiece = 16 * 1024;

// Only the presence of BENCH_SMOKE counts, not its value. It shrinks the stream from 50 MB to 256
// KB.
std::size_t stream_bytes() { return std::getenv("BENCH_SMOKE") ? 256 * 1024 : 50 * 1024 * 1024; }

// A realistic mix: mostly short text deltas, now and then reasoning and keep-alives.
std::string recorded_stream(ai::ProviderKind kind) {
  std::string out;
  const auto size = stream_bytes();
  // The loop below stops once the target size is reached, so its last event overshoots a little.
  // The extra 1 KB takes that up without a reallocation.
  out.reserve(size + 1024);
  const char* words[] = {"The ", "lantern ", "swung ", "over ", "the ", "quay, ", "and ", "Mira ", "w\xC3\xA4hlte. "};
  for (std::size_t i = 0; out.size() < size; ++i) {
    const std::string word = words[i % 9];
    // Index 0 satisfies both 17 and 101, so each stream opens with a reasoning delta followed by a
    // keep-alive. After that they recur every 17th and every 101st step.
    if (kind == ai::ProviderKind::kAnthropic) {
      nlohmann::json delta = i % 17 == 0 ? nlohmann::json{{"type", "thinking_delta"}, {"thinking", word}}
                                         : nlohmann::json{{"type", "text_delta"}, {"text", word}};
      out += "event: content_block_delta\ndata: " +
             nlohmann::json{{"type", "content_block_delta"}, {"index", 0}, {"delta", delta}}.dump() + "\n\n";
      if (i % 101 == 0) out += "event: ping\ndata: {\"type\":\"ping\"}\n\n";
    } else {
      // In the chunk built from this delta, the extra brace level around "index" makes "choices"
      // an array holding one object.
      nlohmann::json delta = i % 17 == 0 ? nlohmann::json{{"reasoning_content", word}} : nlohmann::json{{"content", word}};
      out += "data: " +
             nlohmann::json{{"id", "chatcmpl-1"},
                            {"object", "chat.completion.chunk"},
                            {"choices", {{{"index", 0}, {"delta", delta}, {"finish_reason", nullptr}}}}}
                 .dump() +
             "\n\n";
      if (i % 101 == 0) out += ": keep-alive\n\n";
    }
  }
  return out;
}

const std::string& stream_of(ai::ProviderKind kind) {
  // Both streams are built on the first call, whichever kind is asked for. Callers fetch their
  // stream before the timed loop, so building it is not measured. Here kOllama selects the OpenAI
  // form, because the generator gives that form to any kind other than kAnthropic.
  static const std::string openai = recorded_stream(ai::ProviderKind::kOllama);
  static const std::string anthropic = recorded_stream(ai::ProviderKind::kAnthropic);
  return kind == ai::ProviderKind::kAnthropic ? anthropic : openai;
}

void scan(benchmark::State& state, ai::ProviderKind kind) {
  const auto& bytes = stream_of(kind);
  for (auto _ : state) {
    std::size_t lines = 0;
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
      const char* p = bytes.data() + at;
      const char* end = p + std::min(kPiece, bytes.size() - at);
      // memchr returns null when the rest of the piece has no line end, which ends the loop. After
      // a newline in the last byte, p equals end and the search length is zero, which also gives
      // null.
      while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
        ++lines;
        ++p;
      }
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void decode(benchmark::State& state, ai::ProviderKind kind) {
  const auto& bytes = stream_of(kind);
  for (auto _ : state) {
    // One buffer serves all pieces of a pass, since an event may begin in one piece and end in the
    // next. A fresh one per pass keeps leftovers out of the next.
    ai::SseEventBuffer buffer;
    std::size_t items = 0;
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
      // substr shortens the last piece by itself, so it needs no std::min as in scan.
      auto lines = buffer.push_chunk(std::string_view(bytes).substr(at, kPiece));
      if (!lines) state.SkipWithError("the stream did not decode");
      for (const auto& line : *lines) items += ai::sse::decode_event(kind, line).size();
    }
    benchmark::DoNotOptimize(items);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_BaselineMemchrOpenAi(benchmark::State& state) { scan(state, ai::ProviderKind::kOllama); }
void BM_DecodeOpenAiStream(benchmark::State& state) { decode(state, ai::ProviderKind::kOllama); }
void BM_BaselineMemchrAnthropic(benchmark::State& state) { scan(state, ai::ProviderKind::kAnthropic); }
void BM_DecodeAnthropicStream(benchmark::State& state) { decode(state, ai::ProviderKind::kAnthropic); }
BENCHMARK(BM_BaselineMemchrOpenAi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeOpenAiStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineMemchrAnthropic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAnthropicStream)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessmarch

BENCHMARK_MAIN();

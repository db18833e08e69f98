// Small recorded conversations of each dialect, as a provider sends them, and the
// personas built from them. Shared by the tests, the standalone fake and benches.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "support/fake_provider.hpp"

namespace tessmarch::testing_support::personas {

// OpenAI style: a role-only first chunk, two text chunks ("Hello", " world"), a
// finish_reason "stop" chunk, a usage-only chunk (12 in, 3 out), "data: [DONE]".
std::vector<std::string> openai_transcript();
// The same with keep-alive comments, reasoning fields of every spelling and CRLF line ends.
std::vector<std::string> openai_reasoning_transcript();
// Anthropic: message_start (usage 25 in, 1 out), ping, content_block_start, a
// thinking delta, text deltas ("Hello", " world"), message_delta (end_turn, 7 out),
// message_stop; with event: lines.
std::vector<std::string> anthropic_transcript();

// A persona that sends `events` as they are, one piece each.
Persona streaming(std::vector<std::string> events, Framing framing = Framing::kChunked);

// Splits the concatenated events into pieces of `size` bytes (cuts fall anywhere:
// inside UTF-8 sequences, between CR and LF).
std::vector<std::string> split_every(const std::vector<std::string>& events, std::size_t size);

// An OpenAI-style text chunk.
std::string openai_text(std::string_view text);

// Personas the standalone fake serves by the first segment of the request path:
// "openai", "anthropic", "slow" (a delta every 100 ms for a minute),
// "hang" (two deltas, then silence), "bench-<n>" (n deltas at once, then [DONE]),
// "stamped-<n>-<gap ms>" (n deltas whose text is the time of their write, "@<µs>").
Persona by_name(std::string_view name);

}  // namespace tessmarch::testing_support::personas

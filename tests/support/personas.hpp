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

// A JSON answer with its status line, sent with a Content-Length.
Persona json_answer(std::string body, std::string status_line = "200 OK");

// Model lists and model descriptions as each kind's server answers them.
std::string ollama_tags();           // models "llama3:8b", "mistral:7b"
std::string openai_models();         // data "gpt-4o", "gpt-4o-mini"
std::string anthropic_models();      // data "claude-sonnet-4-5", "claude-haiku-4-5"
// max_input_tokens 200000, max_tokens 64000.
std::string anthropic_model(std::string_view id);
// LM Studio's /api/v1/models: an embedding model and the LLM "qwen3-8b" with this
// many loaded instances ("qwen3-8b", "qwen3-8b:2", ...; contexts 8192, 16384, ...).
std::string lmstudio_models(std::size_t loaded);
// The OpenRouter catalogue: "openai/gpt-4o" (prices as strings, 128000 context,
// top provider 64000 context and 16384 output) with its ":batch" variant (prices as
// numbers, half as high), "anthropic/claude-sonnet-4.5" without one, then
// `filler` further models with long descriptions (about 1 kB each).
std::string openrouter_catalogue(std::size_t filler = 0);
// A batch status document of the given status; "completed" carries the result
// line "tessmarch-1" with `text` (finish_reason "stop", 30 in, 12 out, cost 0.0021).
std::string batch_status(std::string_view status, std::string_view text = "The batch answer.");

// Answers an HTTP request as the standalone fake does; see by_name for the first
// path segment. Beyond it: ".../api/tags", ".../models" (per persona: "ollama",
// "lmstudio-<n>" with n loaded instances at ".../api/v1/models", "anthropic" with
// its list and ".../models/<id>", "openrouter" with the catalogue,
// "catalogue-<n>" with n filler models), "unauthorized" (401 to everything),
// "broke" (402), and for "openrouter" POST ".../batches" (receipt "batch-validating";
// "openrouter-ready", otherwise the same, hands out "batch-completed"),
// GET ".../batches/batch-<status>" (that status; "batch-in_progress" too) and
// DELETE ".../batches/<id>" (404 for ids starting "gone", 409 for "busy", else 200).
Persona for_request(std::string_view method, std::string_view target);

// Personas the standalone fake serves by the first segment of the request path:
// "openai", "anthropic", "slow" (a delta every 100 ms for a minute),
// "hang" (two deltas, then silence), "bench-<n>" (n deltas at once, then [DONE]),
// "bench-<n>-<gap ms>" (the same with a pause between deltas),
// "stamped-<n>-<gap ms>" (n deltas whose text is the time of their write, "@<µs>").
Persona by_name(std::string_view name);

}  // namespace tessmarch::testing_support::personas

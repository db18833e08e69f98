#include "support/personas.hpp"

#include <nlohmann/json.hpp>

namespace tessmarch::testing_support::personas {

namespace {

std::string event(std::string_view name, const nlohmann::json& data) {
  return "event: " + std::string(name) + "\n" + sse_data(data.dump());
}

}  // namespace

std::string openai_text(std::string_view text) {
  return sse_data(nlohmann::json{{"id", "c1"},
                                 {"object", "chat.completion.chunk"},
                                 {"choices", {{{"index", 0}, {"delta", {{"content", text}}}, {"finish_reason", nullptr}}}}}
                      .dump());
}

std::vector<std::string> openai_transcript() {
  return {
      sse_data(R"({"id":"c1","choices":[{"index":0,"delta":{"role":"assistant","content":""},"finish_reason":null}]})"),
      openai_text("Hello"),
      openai_text(" world"),
      sse_data(R"({"id":"c1","choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})"),
      sse_data(R"({"id":"c1","choices":[],"usage":{"prompt_tokens":12,"completion_tokens":3,"total_tokens":15}})"),
      "data: [DONE]\n\n",
  };
}

std::vector<std::string> openai_reasoning_transcript() {
  return {
      ": keep-alive\r\n\r\n",
      "data: {\"choices\":[{\"index\":0,\"delta\":{\"role\":\"assistant\"},\"finish_reason\":null}]}\r\n\r\n",
      "data: {\"choices\":[{\"index\":0,\"delta\":{\"reasoning_content\":\"Th\u00e9o \u2603\"}}]}\r\n\r\n",
      "data: {\"choices\":[{\"index\":0,\"delta\":{\"reasoning\":\"abc\"}}]}\r\n\r\n",
      "data: {\"choices\":[{\"index\":0,\"delta\":{\"reasoning_details\":[{\"type\":\"reasoning.text\",\"text\":\"xy\"},"
      "{\"type\":\"reasoning.summary\",\"summary\":\"s\"}]}}]}\r\n\r\n",
      ": still thinking\r\n\r\n",
      "data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"Gr\u00fc\u00df \U0001F600\"}}]}\r\n\r\n",
      "data: {\"choices\":[{\"index\":0,\"delta\":{},\"finish_reason\":\"stop\"}],"
      "\"usage\":{\"prompt_tokens\":4,\"completion_tokens\":2}}\r\n\r\n",
      "data: [DONE]\r\n\r\n",
  };
}

std::vector<std::string> anthropic_transcript() {
  return {
      event("message_start", {{"type", "message_start"},
                              {"message", {{"id", "m1"}, {"usage", {{"input_tokens", 25}, {"output_tokens", 1}}}}}}),
      event("ping", {{"type", "ping"}}),
      event("content_block_start",
            {{"type", "content_block_start"}, {"index", 0}, {"content_block", {{"type", "thinking"}}}}),
      event("content_block_delta", {{"type", "content_block_delta"},
                                    {"index", 0},
                                    {"delta", {{"type", "thinking_delta"}, {"thinking", "Let me see"}}}}),
      event("content_block_delta",
            {{"type", "content_block_delta"}, {"index", 1}, {"delta", {{"type", "text_delta"}, {"text", "Hello"}}}}),
      event("content_block_delta",
            {{"type", "content_block_delta"}, {"index", 1}, {"delta", {{"type", "text_delta"}, {"text", " world"}}}}),
      event("content_block_stop", {{"type", "content_block_stop"}, {"index", 1}}),
      event("message_delta", {{"type", "message_delta"},
                              {"delta", {{"stop_reason", "end_turn"}, {"stop_sequence", nullptr}}},
                              {"usage", {{"output_tokens", 7}}}}),
      event("message_stop", {{"type", "message_stop"}}),
  };
}

Persona streaming(std::vector<std::string> events, Framing framing) {
  Persona p;
  p.framing = framing;
  p.pieces = std::move(events);
  return p;
}

std::vector<std::string> split_every(const std::vector<std::string>& events, std::size_t size) {
  std::string all;
  for (const auto& e : events) all += e;
  std::vector<std::string> pieces;
  for (std::size_t i = 0; i < all.size(); i += size) pieces.push_back(all.substr(i, size));
  return pieces;
}

Persona by_name(std::string_view name) {
  if (name == "anthropic") return streaming(anthropic_transcript());
  if (name == "slow") {
    std::vector<std::string> events{
        sse_data(R"({"choices":[{"index":0,"delta":{"role":"assistant"},"finish_reason":null}]})")};
    for (int i = 0; i < 600; ++i) events.push_back(openai_text("tick "));
    events.push_back("data: [DONE]\n\n");
    auto p = streaming(std::move(events));
    p.between_pieces = std::chrono::milliseconds(100);
    return p;
  }
  if (name == "hang") {
    auto p = streaming({openai_text("Hello"), openai_text(" world")});
    p.ending = Ending::kHang;
    return p;
  }
  if (name.starts_with("stamped-")) {
    const auto rest = std::string(name.substr(8));
    const auto dash = rest.find('-');
    const auto n = std::stoul(rest.substr(0, dash));
    const auto gap = dash == std::string::npos ? 0 : std::stoul(rest.substr(dash + 1));
    std::vector<std::string> events;
    for (std::size_t i = 0; i < n; ++i) events.push_back(openai_text("@@STAMP@"));
    events.push_back("data: [DONE]\n\n");
    auto p = streaming(std::move(events));
    p.stamp = true;
    p.between_pieces = std::chrono::milliseconds(gap);
    return p;
  }
  if (name.starts_with("bench-")) {
    const auto n = std::stoul(std::string(name.substr(6)));
    std::vector<std::string> events;
    events.reserve(n + 1);
    for (std::size_t i = 0; i < n; ++i) events.push_back(openai_text("word "));
    events.push_back("data: [DONE]\n\n");
    return streaming(std::move(events));
  }
  return streaming(openai_transcript());
}

}  // namespace tessmarch::testing_support::personas

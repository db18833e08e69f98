/*
 * Holds the canned answers that the fake provider plays: event streams in the OpenAI and Anthropic
 * formats, and JSON documents for model lists and batches. for_request() takes the persona from
 * the first path segment, tries the fixed endpoints in order, and leaves the rest to by_name(),
 * which builds a stream. Nothing is remembered between calls, so an answer depends on the method
 * and target alone; even a batch's state is carried in its id.
 */
#include "support/personas.hpp"

#include <nlohmann/json.hpp>

namespace tessmarch::testing_support::personas {

namespace {

// The data line comes from sse_data(), which also adds the blank line that ends the event.
std::string event(std::string_view name, const nlohmann::json& data) {
  return "event: " + std::string(name) + "\n" + sse_data(data.dump());
}

}  // namespace

// Going through the JSON library escapes quotes and line breaks, so the text cannot end the event
// early. The text must be valid UTF-8, or dump() throws. The extra braces around the choice make
// "choices" an array with one object.
std::string openai_text(std::string_view text) {
  return sse_data(nlohmann::json{{"id", "c1"},
                                 {"object", "chat.completion.chunk"},
                                 {"choices", {{{"index", 0}, {"delta", {{"content", text}}}, {"finish_reason", nullptr}}}}}
                      .dump());
}

// The usage comes in an event of its own after the stop, with an empty "choices" array, so a
// reader must not assume that a first choice exists.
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

// Written out by hand because sse_data() ends lines with a bare "\n", while these events use
// "\r\n". The stream also mixes in comment lines, three different fields for reasoning text, and
// characters of two, three and four UTF-8 bytes.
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

// Thinking arrives under index 0 and the answer under index 1, so a reader has to tell them apart.
// The output token count appears twice, 1 at the start and 7 near the end.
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

// Joins the events first, so that pieces ignore event borders: "abc" and "def" with size 4 become
// "abcd" and "ef". The last piece may be shorter, and empty input gives no pieces. The size must
// be above zero, or the loop would not advance.
std::vector<std::string> split_every(const std::vector<std::string>& events, std::size_t size) {
  std::string all;
  for (const auto& e : events) all += e;
  std::vector<std::string> pieces;
  for (std::size_t i = 0; i < all.size(); i += size) pieces.push_back(all.substr(i, size));
  return pieces;
}

// Unknown names, the empty one included, get the plain OpenAI transcript. The names with counts
// need digits after the prefix, since std::stoul throws without them.
Persona by_name(std::string_view name) {
  if (name == "anthropic") return streaming(anthropic_transcript());
  if (name == "slow") {
    std::vector<std::string> events{
        sse_data(R"({"choices":[{"index":0,"delta":{"role":"assistant"},"finish_reason":null}]})")};
    // With the opening and closing events this makes 602 pieces and 601 pauses of 100 ms, about a
    // minute in all, which leaves time to cancel midway.
    for (int i = 0; i < 600; ++i) events.push_back(openai_text("tick "));
    events.push_back("data: [DONE]\n\n");
    auto p = streaming(std::move(events));
    p.between_pieces = std::chrono::milliseconds(100);
    return p;
  }
  if (name == "hang") {
    auto p = streaming({openai_text("Hello"), openai_text(" world")});
    // The stream stops after two texts, with no finish reason and no [DONE], and the connection
    // stays open until the client leaves.
    p.ending = Ending::kHang;
    return p;
  }
  if (name.starts_with("stamped-")) {
    const auto rest = std::string(name.substr(8));
    const auto dash = rest.find('-');
    // The form is count, then an optional gap in milliseconds: "stamped-20-5" gives 20 events 5 ms
    // apart, and "stamped-20" gives 20 without a pause.
    const auto n = std::stoul(rest.substr(0, dash));
    const auto gap = dash == std::string::npos ? 0 : std::stoul(rest.substr(dash + 1));
    std::vector<std::string> events;
    // Only "@STAMP@" is replaced when the piece is written, so the first "@" survives and the
    // client receives "@" followed by the digits.
    for (std::size_t i = 0; i < n; ++i) events.push_back(openai_text("@@STAMP@"));
    events.push_back("data: [DONE]\n\n");
    auto p = streaming(std::move(events));
    p.stamp = true;
    p.between_pieces = std::chrono::milliseconds(gap);
    return p;
  }
  if (name.starts_with("bench-")) {
    const auto rest = std::string(name.substr(6));
    const auto dash = rest.find('-');
    const auto n = std::stoul(rest.substr(0, dash));
    const auto gap = dash == std::string::npos ? 0 : std::stoul(rest.substr(dash + 1));
    std::vector<std::string> events;
    // One more than the count, for the closing [DONE].
    events.reserve(n + 1);
    for (std::size_t i = 0; i < n; ++i) events.push_back(openai_text("word "));
    events.push_back("data: [DONE]\n\n");
    auto p = streaming(std::move(events));
    p.between_pieces = std::chrono::milliseconds(gap);
    return p;
  }
  return streaming(openai_transcript());
}

}  // namespace tessmarch::testing_support::personas

namespace tessmarch::testing_support::personas {

namespace {

using nlohmann::json;

// "/openrouter/v1/models" gives "openrouter" and "/v1/models"; a target of slashes alone gives two
// empty parts. Both are views into the target, so they must not outlive it.
std::pair<std::string_view, std::string_view> split_first_segment(std::string_view target) {
  auto start = target.find_first_not_of('/');
  if (start == std::string_view::npos) return {"", ""};
  auto end = target.find('/', start);
  if (end == std::string_view::npos) return {target.substr(start), ""};
  return {target.substr(start, end - start), target.substr(end)};
}

// Pricing comes in as JSON rather than text because callers pass prices both as strings and as
// numbers.
std::string catalogue_model(std::string_view id, json pricing, std::uint64_t context, json top_provider) {
  return json{{"id", id},
              {"name", id},
              {"context_length", context},
              {"pricing", std::move(pricing)},
              {"top_provider", std::move(top_provider)}}
      .dump();
}

}  // namespace

// The body is a single piece with a Content-Length, and the headers are replaced as a whole, which
// drops the event stream type a persona starts with.
Persona json_answer(std::string body, std::string status_line) {
  Persona p;
  p.status_line = std::move(status_line);
  p.headers = {{"Content-Type", "application/json"}};
  p.framing = Framing::kContentLength;
  p.pieces = {std::move(body)};
  return p;
}

// The second model has no size, so a reader must accept its absence.
std::string ollama_tags() {
  return R"({"models":[{"name":"llama3:8b","model":"llama3:8b","size":4661224676},{"name":"mistral:7b","model":"mistral:7b"}]})";
}

std::string openai_models() {
  return R"({"object":"list","data":[{"id":"gpt-4o","object":"model"},{"id":"gpt-4o-mini","object":"model"}]})";
}

std::string anthropic_models() {
  return R"({"data":[{"type":"model","id":"claude-sonnet-4-5","display_name":"Claude Sonnet 4.5"},)"
         R"({"type":"model","id":"claude-haiku-4-5","display_name":"Claude Haiku 4.5"}],"has_more":false})";
}

// Echoes whatever id was asked for, with the same limits for each.
std::string anthropic_model(std::string_view id) {
  return json{{"type", "model"}, {"id", id}, {"max_input_tokens", 200000}, {"max_tokens", 64000}}.dump();
}

std::string lmstudio_models(std::size_t loaded) {
  json instances = json::array();
  // Each loaded instance gets its own id and context: for two, "qwen3-8b" with 8192 and
  // "qwen3-8b:2" with 16384. Zero leaves the model listed with an empty array.
  for (std::size_t i = 0; i < loaded; ++i)
    instances.push_back({{"id", i == 0 ? std::string("qwen3-8b") : "qwen3-8b:" + std::to_string(i + 1)},
                         {"config", {{"context_length", 8192 * (i + 1)}}}});
  return json{{"models",
               {{{"type", "embedding"}, {"key", "nomic-embed"}, {"loaded_instances", json::array()}},
                {{"type", "llm"}, {"key", "qwen3-8b"}, {"loaded_instances", std::move(instances)}}}}}
      .dump();
}

// Builds the list by joining separately dumped entries. Three fixed models come first, so each
// filler entry can simply start with a comma. For gpt-4o the top provider's context of 64000 is
// below the model's 128000, and the batch variant gives its prices as numbers instead of strings.
std::string openrouter_catalogue(std::size_t filler) {
  std::string out = R"({"data":[)";
  out += catalogue_model("openai/gpt-4o", {{"prompt", "0.0000025"}, {"completion", "0.00001"}}, 128000,
                         {{"context_length", 64000}, {"max_completion_tokens", 16384}});
  out += ",";
  out += catalogue_model("openai/gpt-4o:batch", {{"prompt", 0.00000125}, {"completion", 0.000005}}, 128000,
                         {{"context_length", 64000}, {"max_completion_tokens", 16384}});
  out += ",";
  out += catalogue_model("anthropic/claude-sonnet-4.5", {{"prompt", "0.000003"}, {"completion", "0.000015"}}, 1000000,
                         {{"context_length", 1000000}, {"max_completion_tokens", 64000}});
  // Padding that makes each filler entry more than 900 bytes, so 1000 of them give a document of
  // over 900 kB.
  const std::string description(900, 'x');
  for (std::size_t i = 0; i < filler; ++i) {
    out += ",";
    auto id = "vendor/model-" + std::to_string(i);
    out += json{{"id", id},
                {"name", id},
                {"description", description},
                {"context_length", 32768},
                {"pricing", {{"prompt", "0.000001"}, {"completion", "0.000002"}, {"image", "0"}}},
                {"top_provider", {{"context_length", 32768}, {"max_completion_tokens", 4096}}}}
               .dump();
  }
  out += "]}";
  return out;
}

std::string batch_status(std::string_view status, std::string_view text) {
  // The id repeats the status, so asking for "batch-completed" later leads back to the same state
  // without any stored batch.
  json doc{{"id", "batch-" + std::string(status)},
           {"status", status},
           {"request_counts", {{"total", 1}, {"completed", status == "completed" ? 1 : 0}, {"failed", 0}}}};
  // Cost and results appear only in a completed batch; for other statuses the document ends with
  // the counts, and "completed" stays at 0.
  if (status == "completed") {
    doc["usage"] = {{"cost", 0.0021}};
    doc["results"] = json::array(
        {{{"custom_id", "tessmarch-1"},
          {"response",
           {{"status_code", 200},
            {"body",
             {{"choices", {{{"index", 0}, {"message", {{"role", "assistant"}, {"content", text}}}, {"finish_reason", "stop"}}}},
              {"usage", {{"prompt_tokens", 30}, {"completion_tokens", 12}}}}}}}}});
  }
  return doc.dump();
}

namespace {
bool is_openrouter(std::string_view persona) { return persona == "openrouter" || persona == "openrouter-ready"; }
}  // namespace

Persona for_request(std::string_view method, std::string_view target) {
  auto [persona, rest] = split_first_segment(target);
  // These two come first, so they refuse whatever the method or path.
  if (persona == "unauthorized") return json_answer(R"({"error":"invalid key"})", "401 Unauthorized");
  if (persona == "broke") return json_answer(R"({"error":"no credit"})", "402 Payment Required");
  if (method == "GET" && rest.ends_with("/api/tags")) return json_answer(ollama_tags());
  // Must stay ahead of the general "/models" check, which this path would also match. "lmstudio-2"
  // lists two loaded instances.
  if (method == "GET" && persona.starts_with("lmstudio-") && rest.ends_with("/api/v1/models"))
    return json_answer(lmstudio_models(std::stoul(std::string(persona.substr(9)))));
  if (method == "GET" && rest.ends_with("/models")) {
    if (persona == "anthropic") return json_answer(anthropic_models());
    if (is_openrouter(persona)) return json_answer(openrouter_catalogue());
    if (persona.starts_with("catalogue-"))
      return json_answer(openrouter_catalogue(std::stoul(std::string(persona.substr(10)))));
    return json_answer(openai_models());
  }
  if (persona == "anthropic" && method == "GET") {
    auto at = rest.find("/models/");
    // Skips the 8 characters of "/models/", so the rest of the target is the id.
    if (at != std::string_view::npos) return json_answer(anthropic_model(rest.substr(at + 8)));
  }
  // The plain persona hands out "batch-validating", which stays in that state however often it is
  // checked. Both answer "validating" on creation, so the client has to ask again to see a
  // finished batch.
  if (is_openrouter(persona)) {
    // "openrouter-ready" hands out a batch that is complete at its first check.
    if (method == "POST" && rest.ends_with("/batches"))
      return json_answer(persona == "openrouter" ? R"({"id":"batch-validating","status":"validating"})"
                                                 : R"({"id":"batch-completed","status":"validating"})");
    auto at = rest.find("/batches/");
    if (at != std::string_view::npos) {
      auto id = rest.substr(at + 9);
      if (method == "DELETE") {
        // The start of the id picks the outcome of a delete: "gone" is not found, "busy" is a
        // conflict, and other ids are deleted.
        if (id.starts_with("gone")) return json_answer("{}", "404 Not Found");
        if (id.starts_with("busy")) return json_answer("{}", "409 Conflict");
        return json_answer(R"({"deleted":true})");
      }
      // What follows "batch-" becomes the status, so a test can ask for any state by its id.
      if (method == "GET" && id.starts_with("batch-")) return json_answer(batch_status(id.substr(6)));
    }
  }
  // Reached by chat requests and by paths that matched nothing above, so an unknown path gets a
  // stream and not a 404.
  return by_name(persona);
}

}  // namespace tessmarch::testing_support::personas

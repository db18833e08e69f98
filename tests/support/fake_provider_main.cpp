// The fake provider as a program, for the end-to-end tests and benchmarks: it
// prints its port, serves personas chosen by the first path segment
// ("http://127.0.0.1:<port>/<persona>/...") and the JSON endpoints of the model
// lists, limits and batches, answers GET /_requests with what it recorded, and stops when its standard input closes.
// With TESSMARCH_FAKE_PROVIDER_KEY set, the persona "keyed" answers like "openai" only to
// requests that carry that key as a bearer token, and 401 to all others.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/fake_provider.hpp"
#include "support/personas.hpp"

using namespace tessmarch::testing_support;

namespace {

bool carries_key(const RecordedRequest& request, const std::string& key) {
  for (const auto& [name, value] : request.headers) {
    std::string lowered = name;
    for (auto& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lowered == "authorization") return !key.empty() && value == "Bearer " + key;
  }
  return false;
}

// The persona "scripted" streams the answer a test wrote into the file named by
// TESSMARCH_FAKE_PROVIDER_SCRIPT: {"answer": text, "gapMs": pause between pieces}.
Persona scripted_answer() {
  const char* path = std::getenv("TESSMARCH_FAKE_PROVIDER_SCRIPT");
  std::ifstream file(path ? path : "");
  const std::string body((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto script = nlohmann::json::parse(body, nullptr, false);
  if (!script.is_object()) return personas::json_answer(R"({"error":"no script"})", "500 Internal Server Error");
  const std::string answer = script.value("answer", std::string());
  std::vector<std::string> events{sse_data(R"({"choices":[{"index":0,"delta":{"role":"assistant"},"finish_reason":null}]})")};
  // Pieces of a few bytes, cut only before ASCII bytes so no UTF-8 sequence is split.
  std::size_t start = 0;
  while (start < answer.size()) {
    std::size_t end = std::min(answer.size(), start + 6);
    while (end < answer.size() && (static_cast<unsigned char>(answer[end]) & 0xC0) == 0x80) ++end;
    events.push_back(personas::openai_text(answer.substr(start, end - start)));
    start = end;
  }
  events.push_back(sse_data(R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})"));
  events.push_back("data: [DONE]\n\n");
  auto p = personas::streaming(std::move(events));
  p.between_pieces = std::chrono::milliseconds(script.value("gapMs", 0));
  return p;
}

}  // namespace

int main() {
  const char* key_env = std::getenv("TESSMARCH_FAKE_PROVIDER_KEY");
  const std::string key = key_env ? key_env : "";
  FakeProvider fake;
  fake.route([&fake, &key](const RecordedRequest& request) {
    if (request.target.starts_with("/keyed/") && !carries_key(request, key))
      return personas::json_answer(R"({"error":"invalid key"})", "401 Unauthorized");
    if (request.target == "/_requests") {
      auto list = nlohmann::json::array();
      for (const auto& r : fake.requests()) {
        if (r.target == "/_requests") continue;
        auto headers = nlohmann::json::array();
        for (const auto& [name, value] : r.headers) headers.push_back({name, value});
        list.push_back({{"method", r.method},
                        {"target", r.target},
                        {"headers", std::move(headers)},
                        {"body", r.body},
                        {"hungUp", r.hung_up},
                        {"finished", r.finished}});
      }
      Persona p;
      p.headers = {{"Content-Type", "application/json"}};
      p.framing = Framing::kContentLength;
      p.pieces = {list.dump()};
      return p;
    }
    if (request.method == "POST" && request.target.starts_with("/scripted/") && request.target.ends_with("/chat/completions"))
      return scripted_answer();
    return personas::for_request(request.method, request.target);
  });
  std::printf("%u\n", static_cast<unsigned>(fake.port()));
  std::fflush(stdout);
  char scratch[256];
  while (::read(STDIN_FILENO, scratch, sizeof scratch) > 0) {
  }
  return 0;
}

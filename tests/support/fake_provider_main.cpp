// The fake provider as a program, for the end-to-end tests and benchmarks: it
// prints its port, serves personas chosen by the first path segment
// ("http://127.0.0.1:<port>/<persona>/...") and the JSON endpoints of the model
// lists, limits and batches, answers GET /_requests with what it recorded, and stops when its standard input closes.
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "support/fake_provider.hpp"
#include "support/personas.hpp"

using namespace tessmarch::testing_support;

int main() {
  FakeProvider fake;
  fake.route([&fake](const RecordedRequest& request) {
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
    return personas::for_request(request.method, request.target);
  });
  std::printf("%u\n", static_cast<unsigned>(fake.port()));
  std::fflush(stdout);
  char scratch[256];
  while (::read(STDIN_FILENO, scratch, sizeof scratch) > 0) {
  }
  return 0;
}

// One call from the interface: command name, payload, calling window and the
// responder through which it is answered exactly once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/result.hpp"

namespace tessmarch::shell {

using Bytes = std::vector<std::uint8_t>;

// The payload is a JSON object of camelCase arguments, or raw bytes.
using InvokePayload = std::variant<nlohmann::json, Bytes>;

// Answers keep the member order in which they were built: records reach the page
// (and files) in the order their readers document.
struct InvokeReply {
  bool ok = false;
  // The result on success; on failure the error's JSON form: its message as a
  // string, or {code, message} for errors that carry a code.
  nlohmann::ordered_json value;
};

nlohmann::ordered_json error_to_json(const Error& error);

// Answers a call once. Later answers are ignored; a responder dropped without an
// answer answers an error, so no call in the interface waits forever.
class Responder {
 public:
  using Deliver = std::function<void(InvokeReply)>;

  Responder() = default;
  Responder(std::string command, Deliver deliver);
  Responder(Responder&&) noexcept = default;
  Responder& operator=(Responder&&) noexcept = default;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  ~Responder();

  void resolve(nlohmann::ordered_json result);
  void reject(const Error& error);
  void answer(Result<nlohmann::ordered_json> result);
  bool answered() const;

 private:
  struct State {
    std::mutex mutex;
    std::string command;
    Deliver deliver;
    bool answered = false;
  };
  void send(InvokeReply reply);
  std::shared_ptr<State> state_;
};

struct Invoke {
  std::string command;
  InvokePayload payload = nlohmann::json::object();
  // The label of the window whose webview sent the call, as the shell knows it;
  // empty when the call did not come from a window with a webview.
  std::optional<std::string> window_label;
  Responder responder;
};

}  // namespace tessmarch::shell

/*
 * Builds the replies to interface calls and sees that a responder delivers at most one. resolve,
 * reject, answer and the destructor's fallback all end in send, which marks the shared state
 * answered under its mutex before it delivers.
 */
#include "platform/shell/invoke.hpp"

#include <fmt/format.h>

namespace tessmarch::shell {

nlohmann::ordered_json error_to_json(const Error& error) {
  if (error.code) return {{"code", *error.code}, {"message", error.message}};
  return error.message;
}

Responder::Responder(std::string command, Deliver deliver) : state_(std::make_shared<State>()) {
  state_->command = std::move(command);
  state_->deliver = std::move(deliver);
}

Responder::~Responder() {
  if (state_ && !answered())
    reject(Error(fmt::format("command {} ended without an answer", state_->command)));
}

bool Responder::answered() const {
  // A default-built or moved-from responder has no state and counts as answered.
  if (!state_) return true;
  std::lock_guard lock(state_->mutex);
  return state_->answered;
}

void Responder::send(InvokeReply reply) {
  if (!state_) return;
  Deliver deliver;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->answered) return;
    state_->answered = true;
    // Moved out as the flag is set, so of two racing answers only the first gets the callback,
    // which is released when send returns.
    deliver = std::move(state_->deliver);
  }
  // Deliver outside the lock: the shell may post to the main loop from here.
  if (deliver) deliver(std::move(reply));
}

void Responder::resolve(nlohmann::ordered_json result) { send({true, std::move(result)}); }

void Responder::reject(const Error& error) { send({false, error_to_json(error)}); }

void Responder::answer(Result<nlohmann::ordered_json> result) {
  if (result) resolve(std::move(result).value());
  else reject(result.error());
}

}  // namespace tessmarch::shell

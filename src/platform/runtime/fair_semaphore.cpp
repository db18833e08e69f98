#include "platform/runtime/fair_semaphore.hpp"

#include <algorithm>

namespace tessmarch::runtime {

FairSemaphore::Permit& FairSemaphore::Permit::operator=(Permit&& other) noexcept {
  if (this != &other) {
    release();
    state_ = std::move(other.state_);
  }
  return *this;
}

void FairSemaphore::Permit::release() {
  if (auto state = std::move(state_)) state->give_back();
}

void FairSemaphore::State::give_back() {
  std::lock_guard lock(mutex);
  // Hand the permit straight to the first in line, so that a newcomer cannot
  // overtake someone who has waited longer.
  if (!line.empty()) {
    Waiter* first = line.front();
    line.pop_front();
    first->granted = true;
    first->wake.notify_one();
    return;
  }
  ++available;
}

FairSemaphore::FairSemaphore(std::size_t permits) : state_(std::make_shared<State>()) {
  state_->available = permits;
}

std::optional<FairSemaphore::Permit> FairSemaphore::try_acquire() {
  std::lock_guard lock(state_->mutex);
  if (state_->available == 0 || !state_->line.empty()) return std::nullopt;
  --state_->available;
  return Permit(state_);
}

std::optional<FairSemaphore::Permit> FairSemaphore::acquire_until(Clock::time_point deadline) {
  std::unique_lock lock(state_->mutex);
  if (state_->available > 0 && state_->line.empty()) {
    --state_->available;
    return Permit(state_);
  }
  Waiter me;
  auto place = state_->line.insert(state_->line.end(), &me);
  me.wake.wait_until(lock, deadline, [&] { return me.granted; });
  if (me.granted) return Permit(state_);
  state_->line.erase(place);
  return std::nullopt;
}

std::size_t FairSemaphore::available() const {
  std::lock_guard lock(state_->mutex);
  return state_->available;
}

std::size_t FairSemaphore::waiting() const {
  std::lock_guard lock(state_->mutex);
  return state_->line.size();
}

}  // namespace tessmarch::runtime

/*
 * Hands out a fixed number of permits in arrival order, to blocking callers and callbacks alike.
 * Both kinds of waiter share one list, and the mutex guards that list and the free count. A
 * returned permit goes straight to the front waiter and raises the count only when the line is
 * empty, so free permits and waiters never exist together. Each Permit shares ownership of the
 * state and gives itself back on release.
 */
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
  // The move empties state_, so a second release does nothing, and the local pointer keeps the
  // state alive through give_back().
  if (auto state = std::move(state_)) state->give_back();
}

void FairSemaphore::State::give_back() {
  Grant grant;
  std::shared_ptr<void> place;
  {
    std::lock_guard lock(mutex);
    // Hand the permit straight to the first in line, so that a newcomer cannot
    // overtake someone who has waited longer.
    if (line.empty()) {
      ++available;
      return;
    }
    Waiter* first = line.front();
    line.pop_front();
    first->granted = true;
    if (!first->on_grant) {
      // Notified under the lock: the Waiter lives on the waiting thread's stack and could be gone
      // once that thread can run on.
      first->wake.notify_one();
      return;
    }
    grant = std::move(first->on_grant);
    place = std::move(first->kept);
  }
  // Outside the lock: the grant may give the permit straight back.
  grant(Permit(shared_from_this()));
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
  // Checks the flag, not the time: a permit handed over just as the deadline passed is still
  // taken, not lost.
  if (me.granted) return Permit(state_);
  state_->line.erase(place);
  return std::nullopt;
}

std::shared_ptr<FairSemaphore::Ticket> FairSemaphore::acquire_async(Grant granted) {
  auto ticket = std::make_shared<Ticket>();
  {
    std::lock_guard lock(state_->mutex);
    if (state_->available == 0 || !state_->line.empty()) {
      ticket->waiter.on_grant = std::move(granted);
      // The line holds a bare pointer, so the ticket owns itself until give_back() or cancel()
      // moves this reference out.
      ticket->waiter.kept = ticket;
      ticket->place = state_->line.insert(state_->line.end(), &ticket->waiter);
      return ticket;
    }
    --state_->available;
    ticket->waiter.granted = true;
  }
  granted(Permit(state_));
  return ticket;
}

bool FairSemaphore::cancel(const std::shared_ptr<Ticket>& ticket) {
  // Declared before the lock so that they are destroyed after it: what the callback owns may
  // itself release a permit.
  Grant dropped;
  std::shared_ptr<void> place;
  std::lock_guard lock(state_->mutex);
  if (ticket->waiter.granted) return false;
  ticket->waiter.granted = true;  // never in line twice
  state_->line.erase(ticket->place);
  dropped = std::move(ticket->waiter.on_grant);
  place = std::move(ticket->waiter.kept);
  return true;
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

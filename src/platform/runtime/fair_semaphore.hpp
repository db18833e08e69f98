// A counting semaphore that grants permits first come, first served, with a
// deadline for the wait. A permit is an owned value: moved into a blocking job it
// returns to the semaphore only when that job ends, even after its caller gave up.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

namespace tessmarch::runtime {

class FairSemaphore {
  struct State;

 public:
  using Clock = std::chrono::steady_clock;

  class Permit {
   public:
    Permit() = default;
    Permit(Permit&& other) noexcept : state_(std::move(other.state_)) {}
    Permit& operator=(Permit&& other) noexcept;
    ~Permit() { release(); }
    Permit(const Permit&) = delete;
    Permit& operator=(const Permit&) = delete;

    bool held() const { return state_ != nullptr; }
    void release();

   private:
    friend class FairSemaphore;
    explicit Permit(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
  };

  explicit FairSemaphore(std::size_t permits);

  // Waits in line until a permit is free or `deadline` passes (then nullopt, and the
  // caller leaves the line without taking anyone's turn).
  std::optional<Permit> acquire_until(Clock::time_point deadline);
  std::optional<Permit> acquire_for(Clock::duration timeout) {
    return acquire_until(Clock::now() + timeout);
  }
  std::optional<Permit> try_acquire();

  // Takes a place in the same line without waiting: `granted` gets the permit when
  // it is this caller's turn, at once when one is free, otherwise on the thread
  // that gives a permit back. The place stands until then, also when the ticket
  // is dropped; cancel() with the ticket leaves the line.
  using Grant = std::function<void(Permit)>;
  class Ticket;
  std::shared_ptr<Ticket> acquire_async(Grant granted);
  // True when the ticket left the line before its turn came (`granted` never runs).
  bool cancel(const std::shared_ptr<Ticket>& ticket);

  std::size_t available() const;
  // How many callers stand in line now.
  std::size_t waiting() const;

 private:
  struct Waiter {
    std::condition_variable wake;
    bool granted = false;
    Grant on_grant;  // set for a place taken without waiting
    std::shared_ptr<void> kept;  // such a place keeps itself while in line
  };
  struct State : std::enable_shared_from_this<State> {
    std::mutex mutex;
    std::size_t available = 0;
    std::list<Waiter*> line;
    void give_back();
  };

 public:
  class Ticket {
    friend class FairSemaphore;
    Waiter waiter;
    std::list<Waiter*>::iterator place;
  };

 private:
  std::shared_ptr<State> state_;
};

}  // namespace tessmarch::runtime

// The application handle passed to commands and handlers: the running shell, the
// managed states and the async runtime.
#pragma once

#include "platform/runtime/runtime.hpp"
#include "platform/shell/managed_states.hpp"
#include "platform/shell/shell.hpp"

namespace tessmarch::shell {

class AppHandle {
 public:
  AppHandle(Shell& shell, ManagedStates& states, runtime::Runtime& runtime)
      : shell_(&shell), states_(&states), runtime_(&runtime) {}

  Shell& shell() const { return *shell_; }
  runtime::Runtime& runtime() const { return *runtime_; }
  template <class T>
  T& state() const {
    return states_->get<T>();
  }

 private:
  Shell* shell_;
  ManagedStates* states_;
  runtime::Runtime* runtime_;
};

}  // namespace tessmarch::shell

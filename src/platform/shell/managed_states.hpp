// Per-type managed state: each state is registered once before the shell is built
// and looked up by its type from commands and handlers on any thread afterwards.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace tessmarch::shell {

class ManagedStates {
 public:
  // Registering a type twice is a programming error and ends the process.
  template <class T>
  void manage(std::shared_ptr<T> state) {
    auto [_, inserted] = states_.emplace(std::type_index(typeid(T)), std::move(state));
    if (!inserted) die("state registered twice", typeid(T).name());
  }

  // A lookup of a state that was never registered is a programming error and ends
  // the process. The map is read-only once the shell is built, so no lock is needed.
  template <class T>
  T& get() const {
    auto it = states_.find(std::type_index(typeid(T)));
    if (it == states_.end()) die("state not managed", typeid(T).name());
    return *static_cast<T*>(it->second.get());
  }

  template <class T>
  bool contains() const {
    return states_.count(std::type_index(typeid(T))) != 0;
  }

 private:
  [[noreturn]] static void die(const char* what, const char* type) {
    std::fprintf(stderr, "%s: %s\n", what, type);
    std::abort();
  }
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace tessmarch::shell

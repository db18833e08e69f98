/*
 * Starts named threads and joins them. The name and body travel to the new thread in one heap
 * block, which thread_main takes over and frees when the body returns.
 */
#include "platform/thread.hpp"

#include <cstring>

namespace tessmarch {

namespace {
struct Start {
  std::string name;
  std::function<void()> body;
};

void* thread_main(void* raw) {
  std::unique_ptr<Start> start(static_cast<Start*>(raw));
  // Linux refuses thread names longer than 15 bytes plus the terminator, hence the cut.
  pthread_setname_np(pthread_self(), start->name.substr(0, 15).c_str());
  start->body();
  return nullptr;
}
}  // namespace

void JoinableThread::join() {
  if (!started_) return;
  started_ = false;
  pthread_join(handle_, nullptr);
}

Result<JoinableThread> spawn_thread(std::string name, std::size_t stack_bytes, std::function<void()> body) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, stack_bytes);
  JoinableThread thread;
  auto start = std::make_unique<Start>(Start{std::move(name), std::move(body)});
  if (rc == 0) rc = pthread_create(&thread.handle_, &attr, thread_main, start.get());
  pthread_attr_destroy(&attr);
  if (rc != 0) return Error(std::strerror(rc));
  // The new thread owns the block from here; after a failed start the unique_ptr still frees it.
  start.release();
  thread.started_ = true;
  return thread;
}

}  // namespace tessmarch

/*
 * Checks that with() runs its body on the held value and hands back the result, and that a body
 * that throws poisons the lock, after which later bodies are refused without running.
 */
#include "platform/guarded.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tessmarch {
namespace {

TEST(Guarded, ExceptionWhileHeldPoisonsTheLock) {
  Guarded<int> value(1);
  EXPECT_THROW((void)value.with([](int& v) {
                 // The change precedes the throw, leaving the half-done state that poisoning keeps
                 // from later callers.
                 v = 2;
                 throw std::runtime_error("boom");
               }),
               std::runtime_error);
  EXPECT_TRUE(value.is_poisoned());
  bool ran = false;
  auto later = value.with([&](int& v) {
    ran = true;
    return v;
  });
  ASSERT_FALSE(later);
  EXPECT_EQ(later.error().message, "poisoned lock: another task failed inside");
  EXPECT_FALSE(ran);
}

TEST(Guarded, ReturnsTheBodysValue) {
  Guarded<int> value(41);
  auto got = value.with([](int& v) { return ++v; });
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, 42);
}

}  // namespace
}  // namespace tessmarch

// The AI tests never reach the desktop's keyring: they start with an empty store
// in memory, and tests that need keys put their own in place.
#include <gtest/gtest.h>

#include "ai/key_store.hpp"
#include "platform/secrets/memory_secret_store.hpp"

namespace {

class EmptyKeyring : public ::testing::Environment {
 public:
  void SetUp() override { tessmarch::ai::set_secret_store(std::make_shared<tessmarch::secrets::MemorySecretStore>()); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new EmptyKeyring);

}  // namespace

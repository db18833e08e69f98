// The secret store of the desktop's keyring: the Secret Service on the session bus
// (gnome-keyring, KeePassXC, ...), items in its default collection. Every call ends
// within its time limit, so a desktop without a running Secret Service gets an
// answer rather than a hang; while the keyring asks the user to unlock it, the
// user has two minutes.
#pragma once

#include <chrono>
#include <memory>

#include "platform/secrets/secret_store.hpp"

namespace tessmarch::secrets {

inline constexpr std::chrono::milliseconds kKeyringTimeLimit{4000};

std::shared_ptr<SecretStore> keyring_store(std::chrono::milliseconds time_limit = kKeyringTimeLimit);

}  // namespace tessmarch::secrets

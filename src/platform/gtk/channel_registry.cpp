/*
 * Keeps a set of channel ids per window label, each access under one mutex. Ids add up over
 * successive bind calls until reset drops the label's whole set; an unknown label has no bound
 * channels, and binding an empty set creates no entry.
 */
#include "platform/gtk/channel_registry.hpp"

namespace tessmarch::gtk {

void ChannelRegistry::bind(std::string_view label, const std::set<std::uint64_t>& ids) {
  if (ids.empty()) return;
  std::lock_guard lock(mutex_);
  auto it = bound_.find(label);
  if (it == bound_.end()) it = bound_.emplace(std::string(label), std::set<std::uint64_t>{}).first;
  it->second.insert(ids.begin(), ids.end());
}

void ChannelRegistry::reset(std::string_view label) {
  std::lock_guard lock(mutex_);
  if (auto it = bound_.find(label); it != bound_.end()) bound_.erase(it);
}

bool ChannelRegistry::is_bound(std::string_view label, std::uint64_t id) const {
  std::lock_guard lock(mutex_);
  auto it = bound_.find(label);
  return it != bound_.end() && it->second.count(id) != 0;
}

}  // namespace tessmarch::gtk

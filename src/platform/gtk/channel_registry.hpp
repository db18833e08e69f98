// Which channels each window's current page has opened: a channel message reaches
// only the page that passed the channel, never a later page of the same window.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace tessmarch::gtk {

class ChannelRegistry {
 public:
  void bind(std::string_view label, const std::set<std::uint64_t>& ids);
  // A new page, or the window went away: its channels close.
  void reset(std::string_view label);
  bool is_bound(std::string_view label, std::uint64_t id) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::set<std::uint64_t>, std::less<>> bound_;
};

}  // namespace tessmarch::gtk

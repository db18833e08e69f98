// What waits to go into one window's page. The page is handed one delivery at a
// time; channel messages that arrive while it is busy with one are joined into a
// single delivery (a JSON array of the messages, in order), so a fast stream costs
// the page one call per delivery it takes rather than one per message. Events go
// alone, in their place among the channel messages. No GTK in here.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessmarch::gtk {

class PageOutbox {
 public:
  using Done = std::function<void(bool taken)>;

  struct Delivery {
    std::string text;
    Done done;       // empty when nobody waits for the page's answer
    std::uint64_t ticket = 0;  // hand back to `finished`
  };

  // Each gives the delivery to start now when the page is not busy with one.
  std::optional<Delivery> add_event(std::string message, Done done = {});
  std::optional<Delivery> add_channel_message(std::string message);

  // The page answered the delivery of `ticket`; gives the next one to start, if any.
  // An answer from before the page changed is not the one waited for and starts nothing.
  std::optional<Delivery> finished(std::uint64_t ticket);

  // The window went on to another document: the old page's channels went with it,
  // and what was in flight will not be answered by the new one.
  std::optional<Delivery> page_changed();

  bool busy() const { return in_flight_.has_value(); }

 private:
  struct Item {
    bool joinable = false;  // channel messages, which later ones may join
    std::vector<std::string> messages;
    Done done;
  };

  std::optional<Delivery> start_next();

  std::deque<Item> waiting_;
  std::optional<std::uint64_t> in_flight_;
  std::uint64_t next_ticket_ = 1;
};

}  // namespace tessmarch::gtk

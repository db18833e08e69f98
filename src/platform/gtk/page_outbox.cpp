/*
 * Queues messages for one page and releases them one delivery at a time. Adding a message releases
 * one only when nothing is in flight; otherwise `finished` or `page_changed` does so later. The
 * caller has to send each delivery it gets and hand its ticket back, or the queue stands still
 * until the page changes.
 */
#include "platform/gtk/page_outbox.hpp"

#include <utility>

namespace tessmarch::gtk {

namespace {

// The messages are JSON texts already; an array of them needs no second pass.
std::string joined(const std::vector<std::string>& messages) {
  if (messages.size() == 1) return messages.front();
  // n messages need n - 1 commas and two brackets, so n + 1 extra characters: {} and [1] give
  // [{},[1]], 2 + 3 + 3 = 8.
  std::size_t size = messages.size() + 1;
  for (const auto& message : messages) size += message.size();
  std::string text;
  text.reserve(size);
  text += '[';
  for (std::size_t i = 0; i < messages.size(); ++i) {
    if (i) text += ',';
    text += messages[i];
  }
  text += ']';
  return text;
}

}  // namespace

std::optional<PageOutbox::Delivery> PageOutbox::add_event(std::string message, Done done) {
  Item item;
  item.messages.push_back(std::move(message));
  item.done = std::move(done);
  waiting_.push_back(std::move(item));
  return busy() ? std::nullopt : start_next();
}

// Joins only the last waiting item, which keeps the order: a, b, an event and c, added while the
// page is busy, leave as [a,b], the event, c.
std::optional<PageOutbox::Delivery> PageOutbox::add_channel_message(std::string message) {
  if (!waiting_.empty() && waiting_.back().joinable) {
    waiting_.back().messages.push_back(std::move(message));
  } else {
    Item item;
    item.joinable = true;
    item.messages.push_back(std::move(message));
    waiting_.push_back(std::move(item));
  }
  return busy() ? std::nullopt : start_next();
}

std::optional<PageOutbox::Delivery> PageOutbox::finished(std::uint64_t ticket) {
  // If the page changes while ticket 4 is in flight, the next delivery gets 5, and a late answer
  // to 4 stops here.
  if (in_flight_ != ticket) return std::nullopt;
  in_flight_.reset();
  return start_next();
}

std::optional<PageOutbox::Delivery> PageOutbox::page_changed() {
  std::erase_if(waiting_, [](const Item& item) { return item.joinable; });
  in_flight_.reset();
  return start_next();
}

std::optional<PageOutbox::Delivery> PageOutbox::start_next() {
  if (waiting_.empty()) return std::nullopt;
  Item item = std::move(waiting_.front());
  waiting_.pop_front();
  Delivery delivery{joined(item.messages), std::move(item.done), next_ticket_++};
  in_flight_ = delivery.ticket;
  return delivery;
}

}  // namespace tessmarch::gtk

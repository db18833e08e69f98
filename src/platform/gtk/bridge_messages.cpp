/*
 * Turns JSON text posted by a page into a checked command, and shell events, channel payloads and
 * errors into text for a page. Incoming text goes through parse_ipc_message, whose args can then
 * be searched for channel ids. Outgoing messages carry a kind of "event" or "channel", and all of
 * them are serialised by to_page_json. The functions share no state.
 */
#include "platform/gtk/bridge_messages.hpp"

#include <fmt/format.h>

namespace tessmarch::gtk {

namespace {

constexpr char kInvalidMessage[] = "invalid IPC message: expected an object {cmd, args}";

// Walks the whole tree, so a channel nested in a list or a record is found too. For {"a":
// [{"channel": 7}]} the set gains 7, while {"channel": 7, "x": 1} adds nothing because it has two
// members.
void collect_channels(const nlohmann::ordered_json& value, std::set<std::uint64_t>& ids) {
  if (value.is_object()) {
    if (value.size() == 1) {
      auto it = value.find("channel");
      if (it != value.end() && it->is_number_unsigned()) ids.insert(it->get<std::uint64_t>());
    }
    for (const auto& [_, member] : value.items()) collect_channels(member, ids);
  } else if (value.is_array()) {
    for (const auto& element : value) collect_channels(element, ids);
  }
}

}  // namespace

Result<IpcMessage> parse_ipc_message(std::string_view json_text) {
  // With exceptions off, malformed text yields a discarded value, which the next check turns into
  // an error.
  auto value = nlohmann::ordered_json::parse(json_text, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return Error(kInvalidMessage);
  auto cmd = value.find("cmd");
  if (cmd == value.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty())
    return Error(kInvalidMessage);
  IpcMessage message;
  message.cmd = cmd->get<std::string>();
  if (auto args = value.find("args"); args != value.end() && !args->is_null()) message.args = std::move(*args);
  return message;
}

bool is_facility_call(std::string_view cmd) { return cmd.find('.') != std::string_view::npos; }

std::set<std::uint64_t> channel_ids_in(const nlohmann::ordered_json& args) {
  std::set<std::uint64_t> ids;
  collect_channels(args, ids);
  return ids;
}

std::string event_message(std::string_view event, const nlohmann::ordered_json& payload, std::string_view source) {
  return to_page_json({{"kind", "event"}, {"event", event}, {"payload", payload}, {"source", source}});
}

std::string channel_message(std::uint64_t id, const nlohmann::ordered_json& payload) {
  return to_page_json({{"kind", "channel"}, {"id", id}, {"payload", payload}});
}

std::string rejection_text(const nlohmann::ordered_json& error) {
  // A string goes out bare; serialising it would put JSON quotes around the message.
  if (error.is_string()) return error.get<std::string>();
  return to_page_json(error);
}

Result<void> validate_event_name(std::string_view event) {
  bool fits = !event.empty();
  for (char c : event)
    fits = fits && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '/' || c == ':' || c == '_');
  if (!fits)
    return Error(fmt::format(
        "Event name `{}` must include only alphanumeric characters, `-`, `/`, `:` and `_`", event));
  return ok();
}

std::string to_page_json(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace tessmarch::gtk

// The messages of the bridge as data: what a page posts, what the shell sends into
// a page, and the text of a rejected call. No GTK in here.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/result.hpp"

namespace tessmarch::gtk {

struct IpcMessage {
  std::string cmd;
  nlohmann::ordered_json args = nlohmann::ordered_json::object();
};

// The object a page posts to the `ipc` handler, as JSON text: {cmd, args}; a
// missing or null `args` is an empty object.
Result<IpcMessage> parse_ipc_message(std::string_view json_text);

// Facility calls carry a dotted name ("window.set_title"); commands never do.
bool is_facility_call(std::string_view cmd);

// The ids of every channel passed in `args` (objects of the one member {"channel": id}).
std::set<std::uint64_t> channel_ids_in(const nlohmann::ordered_json& args);

// The single argument handed to `window.__tessmarchReceive`, as JSON text.
std::string event_message(std::string_view event, const nlohmann::ordered_json& payload, std::string_view source);
std::string channel_message(std::uint64_t id, const nlohmann::ordered_json& payload);

// A rejected call reaches the page as message text; an error record (such as the AI
// commands' {code, message}) travels as its JSON text.
std::string rejection_text(const nlohmann::ordered_json& error);

// Event names, as the interface's own: letters, digits, "-", "/", ":" and "_".
Result<void> validate_event_name(std::string_view event);

// Serialises for a page; text that is not UTF-8 is replaced rather than thrown on.
std::string to_page_json(const nlohmann::ordered_json& value);

}  // namespace tessmarch::gtk
